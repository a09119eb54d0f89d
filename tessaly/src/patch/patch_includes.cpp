/*
 * Reads a patch file and folds the files it includes into its tree, depth first. Includes handles
 * one map: it first resolves the maps nested in it, then IncludeFiles reads each file the map
 * names, resolves that file's own includes and merges the result. What is already present wins, so
 * the including file beats its includes and an earlier include beats a later one, while lists
 * grow. The chain holds the files being resolved at the moment and exposes cycles, and the
 * returned identities keep a file from being merged twice.
 */
#include "patch/patch_includes.hpp"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "patch/patch_failure.hpp"

namespace tessaly::patch {

namespace {

namespace fs = std::filesystem;

struct Included {
    std::vector<std::string> shown;     // paths as messages name them
    std::vector<std::string> identity;  // the same files, canonical
};

// Gives one text for different spellings of a path, symbolic links included, so files can be
// compared. When the file system cannot answer, the path is only tidied as text.
std::string IdentityOf(const std::string& path) {
    std::error_code error;
    const fs::path canonical = fs::weakly_canonical(path, error);
    return error ? fs::path(path).lexically_normal().string() : canonical.string();
}

std::string RelativeTo(const std::string& includer, const std::string& relative) {
    // For "dev/a.yaml" and "../common/b.yaml" this gives "common/b.yaml". An absolute name
    // replaces the folder of the includer.
    const fs::path joined = fs::path(includer).parent_path() / relative;
    return joined.lexically_normal().string();
}

// Moves entries out of `child`, which is not to be used afterwards. Lists keep the parent's items
// in front, and a single value is appended to a list. Where the kinds differ otherwise, the
// parent's value stays.
void Merge(PatchNode& parent, PatchNode& child) {
    for (auto& entry : child.entries) {
        // The child's includes were resolved against its own path before the merge, so its list
        // must not pass to the parent.
        if (entry.key == "_include") continue;
        PatchNode* mine = parent.Find(entry.key);
        if (mine == nullptr) {
            parent.entries.push_back(std::move(entry));
        } else if (mine->IsList()) {
            if (entry.value.IsList()) {
                for (auto& item : entry.value.items) mine->items.push_back(std::move(item));
            } else {
                mine->items.push_back(std::move(entry.value));
            }
        } else if (mine->IsMap() && entry.value.IsMap()) {
            Merge(*mine, entry.value);
        }
        // A scalar of the including file stays as it is.
    }
}

std::vector<std::string> Includes(PatchNode& parent, const std::string& path,
                                  std::vector<std::string>& chain);

std::vector<std::string> IncludeFiles(PatchNode& parent, const std::string& path,
                                      std::vector<std::string>& chain) {
    std::vector<std::string> included;
    const PatchNode* list = parent.Find("_include");
    if (list == nullptr) return included;
    std::vector<std::pair<std::string, int>> names;
    // An _include that is null or a map names no file.
    if (list->IsList()) {
        for (const auto& item : list->items) names.emplace_back(item.Text(), item.line);
    } else if (list->IsScalar()) {
        names.emplace_back(list->Text(), list->line);
    }
    for (const auto& [name, line] : names) {
        const std::string shown = RelativeTo(path, name);
        const std::string identity = IdentityOf(shown);
        // A file that two includes of one file name is read once.
        if (std::find(included.begin(), included.end(), identity) != included.end()) continue;
        // Only the files above this one count as a cycle. A file reached a second time by another
        // branch is no error, because its identity leaves the chain once it is done.
        if (std::find(chain.begin(), chain.end(), identity) != chain.end()) {
            FailAt(*list, line, "_include",
                   "'" + shown + "' includes itself through the files it includes");
        }
        PatchNode child;
        try {
            child = ReadPatchFile(shown);
        } catch (const PatchFailure& failure) {
            // Wraps the message, so it names both the line of the include and the trouble in the
            // included file.
            FailAt(*list, line, "_include", failure.what());
        }
        included.push_back(identity);
        chain.push_back(identity);
        // Has to come before the merge, so that the child's own values take precedence over those
        // of the files it includes.
        const auto deeper = Includes(child, shown, chain);
        chain.pop_back();
        included.insert(included.end(), deeper.begin(), deeper.end());
        // An included file that holds no map, such as an empty one, adds nothing.
        if (child.IsMap()) Merge(parent, child);
    }
    return included;
}

std::vector<std::string> Includes(PatchNode& parent, const std::string& path,
                                  std::vector<std::string>& chain) {
    std::vector<std::string> included;
    if (!parent.IsMap()) return included;
    // Peripheral-level includes first, each relative to this file.
    for (auto& entry : parent.entries) {
        if (entry.key.starts_with("_") || !entry.value.IsMap()) continue;
        // Has to happen before this map's own includes are merged, because merging can bring in
        // entries from other files whose _include is relative to those files and has been dealt
        // with already. The loop changes only the values of entries, so `parent.entries` itself
        // stays put while it runs.
        if (entry.value.Find("_include") == nullptr) continue;
        const auto deeper = Includes(entry.value, path, chain);
        included.insert(included.end(), deeper.begin(), deeper.end());
    }
    const auto own = IncludeFiles(parent, path, chain);
    included.insert(included.end(), own.begin(), own.end());
    return included;
}

}  // namespace

PatchNode ReadPatchWithIncludes(const std::string& path) {
    PatchNode root = ReadPatchFile(path);
    if (!root.IsMap()) {
        throw PatchFailure(path + ": the patch file holds no map of rules");
    }
    // The chain starts with the root, so a file that includes the root again is caught as a cycle.
    std::vector<std::string> chain{IdentityOf(path)};
    Includes(root, path, chain);
    return root;
}

}  // namespace tessaly::patch
