#include "staged_output.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>
#include <system_error>

#include "interrupt_cleanup.hpp"
#include "output_manifest.hpp"

namespace korvane::cli {
namespace fs = std::filesystem;
namespace {

constexpr const char* kStagingPrefix = ".korvane-staging-";

const char* kNothingChanged = ". Nothing was changed";

std::string reason(int error) { return std::strerror(error); }

// What stands at `name` in `folder`, without following a link; 0 when nothing does.
mode_t kindAt(const FolderHandle& folder, const std::string& name) {
    struct stat st {};
    if (::fstatat(folder.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return 0;
    return st.st_mode & S_IFMT;
}

// A file or a link at a file's place is replaced; a folder, FIFO or device is not ours.
// Whether something stands there.
bool requireReplaceable(const FolderHandle& folder, const std::string& name,
                        const std::string& label) {
    const mode_t kind = kindAt(folder, name);
    if (kind == 0) return false;
    if (kind == S_IFREG || kind == S_IFLNK) return true;
    throw std::runtime_error("Cannot write " + label + " '" + folder.shown(name) +
                             "': something that is not a regular file stands there" +
                             kNothingChanged);
}

std::size_t depth(const fs::path& relative) {
    return static_cast<std::size_t>(std::distance(relative.begin(), relative.end()));
}

void writeFileAt(const FolderHandle& folder, const std::string& name, const std::string& text) {
    const int fd = ::openat(folder.fd(), name.c_str(),
                            O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    bool written = fd >= 0;
    for (std::size_t done = 0; written && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        written = n > 0;
        if (written) done += static_cast<std::size_t>(n);
    }
    const int error = errno;
    if (fd >= 0 && ::close(fd) != 0) written = false;
    if (!written) {
        throw std::runtime_error(folder.shown(name) + ": cannot write: " + reason(error));
    }
}

// One file put in place, and how to take it back.
struct Move {
    const FolderHandle* staged;
    const FolderHandle* target;
    std::string name;
    enum { IntoEmptyPlace, Exchanged, OverOldFile } how;
    // For OverOldFile: a second name of the old file in the staging folder, or empty.
    std::string keptOld;
};

// Puts the staged file `name` in the place of its target. Exchanging the two replaces an old
// file as atomically as a rename over it would, but spares the write-back that some file
// systems (ext4) start at once when a rename replaces a file; the old file then lies in the
// staging folder, ready to be put back. A place found empty is taken by a rename at once: one
// that came meanwhile is replaced as atomically. False with errno set when it failed.
bool moveIntoPlace(Move& move, bool occupied, std::size_t index) {
    const char* name = move.name.c_str();
    const int from = move.staged->fd(), to = move.target->fd();
    move.how = Move::IntoEmptyPlace;
    if (occupied) {
        if (::renameat2(from, name, to, name, RENAME_EXCHANGE) == 0) {
            move.how = Move::Exchanged;
            return true;
        }
        // Nothing to exchange with (gone meanwhile), or a file system that cannot exchange.
        if (errno != ENOENT && errno != EINVAL && errno != ENOSYS) return false;
        if (errno != ENOENT) {
            // The old file keeps a second name in the staging folder, so it can be put back;
            // without one it cannot.
            move.how = Move::OverOldFile;
            const std::string kept = ".korvane-old-" + std::to_string(index);
            if (::linkat(to, name, from, kept.c_str(), 0) == 0) move.keptOld = kept;
        }
    }
    return ::renameat(from, name, to, name) == 0;
}

// Takes one move back; whether the place holds what it held before.
bool takeBack(const Move& move) {
    const char* name = move.name.c_str();
    const int from = move.staged->fd(), to = move.target->fd();
    switch (move.how) {
        case Move::Exchanged:
            return ::renameat2(from, name, to, name, RENAME_EXCHANGE) == 0;
        case Move::OverOldFile:
            return !move.keptOld.empty() && ::renameat(to, name, from, name) == 0 &&
                   ::renameat(from, move.keptOld.c_str(), to, name) == 0;
        case Move::IntoEmptyPlace:
            return ::renameat(to, name, from, name) == 0;
    }
    return false;
}

}  // namespace

StagedOutput::StagedOutput(const FolderHandle& output, const fs::path& outputDir)
    : mOutput(output), mOutputDir(outputDir) {
    // A killed run leaves its staging folder behind; the lock says no run is using one now.
    std::error_code error;
    for (const std::string& name : output.names()) {
        if (!name.starts_with(kStagingPrefix) || kindAt(output, name) != S_IFDIR) continue;
        fs::remove_all(outputDir / name, error);
    }
    mStaging = InterruptCleanup::AddNewFolder(
        (outputDir / (std::string(kStagingPrefix) + "XXXXXX")).string());
    if (mStaging.empty()) {
        throw std::runtime_error(outputDir.string() +
                                 ": cannot create a staging folder: " + reason(errno));
    }
    // Made by its path, so it must be found in the folder that was opened.
    mStagingHandle = output.child(mStaging.filename().string());
    if (!mStagingHandle) {
        throw std::runtime_error(outputDir.string() +
                                 ": the folder changed while the run wrote into it" +
                                 kNothingChanged);
    }
}

StagedOutput::~StagedOutput() { InterruptCleanup::RemoveNow(mStaging); }

namespace {

// The files of `r` that the new set in `staging` holds, as a record lists them.
std::set<std::string> newFilesOf(const fs::path& staging, const ReplacedFiles& r) {
    std::set<std::string> files;
    std::error_code error;
    for (fs::directory_iterator it(staging / r.folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (r.belongs(name)) files.insert(PlainRelative(r.folder / name));
    }
    return files;
}

// The old files in `folder` that the new set does not replace: those the record of `r` names
// (or, without a record, all of them) go, the others stay. A link or a folder stands for none.
void sortOldFiles(const FolderHandle& folder, const ReplacedFiles& r,
                  const std::set<std::string>& newFiles, const std::set<std::string>& recorded,
                  std::vector<std::string>* removed, std::vector<std::string>* kept) {
    for (const std::string& name : folder.names()) {
        const std::string entry = PlainRelative(r.folder / name);
        if (!r.belongs(name) || newFiles.count(entry) != 0) continue;
        const mode_t kind = kindAt(folder, name);
        if (kind != S_IFREG && kind != S_IFLNK) continue;
        auto* list = r.manifest.empty() || recorded.count(entry) != 0 ? removed : kept;
        if (list != nullptr) list->push_back(name);
    }
}

}  // namespace

std::vector<std::string> StagedOutput::keptOldFiles(
    const std::vector<ReplacedFiles>& replaced) const {
    std::vector<std::string> lines;
    for (const ReplacedFiles& r : replaced) {
        if (r.manifest.empty()) continue;
        // Reached as the commit reaches it; a folder that is a link is refused there.
        std::optional<FolderHandle> folder = mOutput.again();
        for (const auto& part : fs::path(PlainRelative(r.folder))) {
            if (folder) folder = folder->child(part.string());
        }
        if (!folder) continue;
        std::vector<std::string> kept;
        sortOldFiles(*folder, r, newFilesOf(mStaging, r), ReadManifest(mOutput, r.manifest),
                     nullptr, &kept);
        for (const std::string& name : kept) {
            lines.push_back("Warning: " + folder->shown(name) +
                            " was not written by korvane into " + mOutputDir.string() +
                            ", so it is kept; remove it if no P file includes it any more");
        }
    }
    return lines;
}

void StagedOutput::commit(const std::vector<ReplacedFiles>& replaced) {
    // The records of the new set are part of it: they arrive with its files.
    std::vector<std::set<std::string>> newFiles(replaced.size());
    for (std::size_t k = 0; k < replaced.size(); ++k) {
        const ReplacedFiles& r = replaced[k];
        newFiles[k] = newFilesOf(mStaging, r);
        if (!r.manifest.empty()) {
            writeFileAt(*mStagingHandle, r.manifest, ManifestText(newFiles[k]));
        }
    }

    std::vector<fs::path> folders, files;
    for (auto it = fs::recursive_directory_iterator(mStaging);
         it != fs::recursive_directory_iterator(); ++it) {
        const fs::path relative = it->path().lexically_relative(mStaging);
        if (it->is_directory()) {
            folders.push_back(relative);
        } else if (it->is_regular_file()) {
            files.push_back(relative);
        }
    }
    std::sort(folders.begin(), folders.end());
    // Files in folders first: the new PH files are in place before the P file that includes
    // them.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        const std::size_t da = depth(a), db = depth(b);
        return da != db ? da > db : a < b;
    });
    auto labelOf = [&](const fs::path& relative) {
        for (const ReplacedFiles& r : replaced) {
            if (PlainRelative(relative.parent_path()) == PlainRelative(r.folder) &&
                r.belongs(relative.filename().string())) {
                return r.label;
            }
        }
        return std::string("output file");
    };

    // Every folder of the set, on both sides, opened once from the folder above it.
    std::map<std::string, FolderHandle> stagedFolders, targetFolders;
    std::set<std::string> absent;
    auto stagedAt = [&](const std::string& plain) -> const FolderHandle& {
        return plain.empty() ? *mStagingHandle : stagedFolders.at(plain);
    };
    auto targetAt = [&](const std::string& plain) -> const FolderHandle& {
        return plain.empty() ? mOutput : targetFolders.at(plain);
    };
    auto openTarget = [&](const fs::path& folder) {
        const std::string plain = PlainRelative(folder);
        if (plain.empty() || targetFolders.count(plain) != 0 || absent.count(plain) != 0) return;
        std::string parent;
        for (const auto& part : fs::path(plain)) {
            const std::string here = PlainRelative(fs::path(parent) / part);
            if (absent.count(parent) != 0) {
                absent.insert(here);
            } else if (targetFolders.count(here) == 0) {
                if (auto handle = targetAt(parent).child(part.string())) {
                    targetFolders.emplace(here, std::move(*handle));
                } else {
                    absent.insert(here);
                }
            }
            parent = here;
        }
    };
    for (const fs::path& folder : folders) {
        const std::string plain = PlainRelative(folder);
        auto handle =
            stagedAt(PlainRelative(folder.parent_path())).child(folder.filename().string());
        if (!handle) throw std::runtime_error(mStaging.string() + ": the staging folder changed");
        stagedFolders.emplace(plain, std::move(*handle));
        openTarget(folder);
    }
    for (const ReplacedFiles& r : replaced) openTarget(r.folder);

    std::vector<bool> occupied;
    occupied.reserve(files.size());
    for (const fs::path& file : files) {
        const std::string parent = PlainRelative(file.parent_path());
        // Nothing stands in a folder that is not there.
        occupied.push_back(
            absent.count(parent) == 0 &&
            requireReplaceable(targetAt(parent), file.filename().string(), labelOf(file)));
    }

    // The old files to remove once the new set is in place, and the ones no record names.
    std::vector<std::pair<const FolderHandle*, std::string>> old;
    std::vector<std::string> labels;
    for (std::size_t k = 0; k < replaced.size(); ++k) {
        const ReplacedFiles& r = replaced[k];
        const std::string plain = PlainRelative(r.folder);
        if (absent.count(plain) != 0) continue;
        const FolderHandle& folder = targetAt(plain);
        const std::set<std::string> recorded =
            r.manifest.empty() ? std::set<std::string>() : ReadManifest(mOutput, r.manifest);
        std::vector<std::string> names;
        sortOldFiles(folder, r, newFiles[k], recorded, &names, nullptr);
        for (const std::string& name : names) {
            old.emplace_back(&folder, name);
            labels.push_back(r.label);
        }
    }

    std::vector<Move> moves;
    moves.reserve(files.size());
    // Folders made for the set go again if it is taken back.
    std::vector<std::pair<const FolderHandle*, std::string>> made;
    // Puts back what was moved and throws; `what` names the thing that could not be moved.
    auto fail = [&](const std::string& shown, const char* what, int error) {
        std::size_t left = 0;
        for (auto m = moves.rbegin(); m != moves.rend(); ++m) left += takeBack(*m) ? 0 : 1;
        for (auto m = made.rbegin(); m != made.rend() && left == 0; ++m) {
            ::unlinkat(m->first->fd(), m->second.c_str(), AT_REMOVEDIR);
        }
        std::string state =
            left == 0
                ? ". Nothing was changed: the previous set is as it was"
                : ". The folder now holds a mix of the previous and the new set (" +
                      std::to_string(left) + " of " + std::to_string(moves.size()) +
                      " new files could not be taken back): run again once the cause is mended";
        throw std::runtime_error(shown + ": cannot move the new " + what +
                                 " into place: " + reason(error) + state);
    };

    // A folder of the set that the output folder lacks goes in whole, by one rename that
    // refuses to replace anything: on a fresh output folder that spares a rename per PH file.
    // Its files come before the files above it, as they would one by one.
    std::set<std::string> inPlace;
    for (const fs::path& folder : folders) {
        const std::string plain = PlainRelative(folder);
        const std::string parent = PlainRelative(folder.parent_path());
        if (inPlace.count(parent) != 0) {
            inPlace.insert(plain);
            continue;
        }
        if (absent.count(plain) == 0) continue;
        const std::string name = folder.filename().string();
        const FolderHandle& above = targetAt(parent);
        if (::renameat2(stagedAt(parent).fd(), name.c_str(), above.fd(), name.c_str(),
                        RENAME_NOREPLACE) == 0) {
            moves.push_back(Move{&stagedAt(parent), &above, name, Move::IntoEmptyPlace, {}});
            inPlace.insert(plain);
            continue;
        }
        // Made meanwhile, or a file system that cannot refuse: the folder is made here and
        // filled file by file.
        if (errno != EEXIST && errno != EINVAL && errno != ENOSYS) {
            fail(above.shown(name), "folder", errno);
        }
        targetFolders.emplace(plain, above.childCreated(name));
        made.emplace_back(&above, name);
        absent.erase(plain);
    }

    for (std::size_t i = 0; i < files.size(); ++i) {
        const fs::path& file = files[i];
        const std::string parent = PlainRelative(file.parent_path());
        if (inPlace.count(parent) != 0) continue;
        Move move{&stagedAt(parent),
                  &targetAt(parent),
                  file.filename().string(),
                  Move::IntoEmptyPlace,
                  {}};
        if (moveIntoPlace(move, occupied[i], i)) {
            moves.push_back(std::move(move));
            continue;
        }
        fail(targetAt(parent).shown(file.filename().string()), "file", errno);
    }
    for (std::size_t i = 0; i < old.size(); ++i) {
        // A link is removed itself; what it points to is not ours.
        if (::unlinkat(old[i].first->fd(), old[i].second.c_str(), 0) != 0 && errno != ENOENT) {
            throw std::runtime_error(old[i].first->shown(old[i].second) +
                                     ": cannot remove the old " + labels[i] + ": " + reason(errno) +
                                     ". The new set is in place; this old file is left beside it");
        }
    }
}

}  // namespace korvane::cli
