#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "korvane/module.hpp"
#include "korvane/sub_system.hpp"
#include "render/body/module_content_hash.hpp"

namespace korvane {

/// Instances of one subsystem with the same ShortName and equal register contents, written once.
struct ModuleGroup {
    /// The instances, not owned; each is bound to its module.
    std::vector<const SubSystemContainer*> instances;
    /// Canonical form of all the instances' conditions joined.
    std::string condition;

    /// The module whose body the group writes (that of its first instance); not owned.
    const Module* boundModule = nullptr;
    /// ContentHash of that module once taken; see contentHash().
    mutable std::optional<std::size_t> knownContentHash;

    const Module& module() const { return *boundModule; }
    /// ContentHash of that module, taken when first asked for: a group that no other one of
    /// its name or stem meets never needs it.
    std::size_t contentHash() const {
        if (!knownContentHash) knownContentHash = ContentHash(module());
        return *knownContentHash;
    }
};

/// The groups of one name or stem, found by content hash. The hashes are taken only once a
/// second group of the name comes: a name with one group, the usual case, never needs one.
class GroupsByHash {
public:
    /// The earlier groups whose content hash is `hash()`, first formed first; `hash` is called
    /// only when there is an earlier group.
    template <typename Hash>
    const std::vector<std::size_t>& Candidates(const std::vector<ModuleGroup>& groups, Hash hash) {
        static const std::vector<std::size_t> kNone;
        if (!mFirst) return kNone;
        const auto& byHash = ByHash(groups);
        const auto found = byHash.find(hash());
        return found == byHash.end() ? kNone : found->second;
    }
    /// Adds group `g`, formed after every other group of the name.
    void Add(const std::vector<ModuleGroup>& groups, std::size_t g) {
        if (!mFirst) {
            mFirst = g;
            return;
        }
        ByHash(groups)[groups[g].contentHash()].push_back(g);
    }

private:
    std::unordered_map<std::size_t, std::vector<std::size_t>>& ByHash(
        const std::vector<ModuleGroup>& groups) {
        if (!mByHash) {
            mByHash.emplace();
            (*mByHash)[groups[*mFirst].contentHash()].push_back(*mFirst);
        }
        return *mByHash;
    }

    std::optional<std::size_t> mFirst;
    std::optional<std::unordered_map<std::size_t, std::vector<std::size_t>>> mByHash;
};

}  // namespace korvane
