#include "staged_output.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <stdexcept>
#include <system_error>

#include "interrupt_cleanup.hpp"

namespace korvane::cli {
namespace fs = std::filesystem;
namespace {

constexpr const char* kStagingPrefix = ".korvane-staging-";

const char* kNothingChanged = ". Nothing was changed";

std::string reason(int error) { return std::strerror(error); }

// A folder of the new set must be a folder of the output, not a way out of it. Whether it is
// there.
bool requireFolder(const fs::path& folder) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) {
        if (errno == ENOENT) return false;
        throw std::runtime_error(folder.string() + ": " + reason(errno) + kNothingChanged);
    }
    if (S_ISLNK(st.st_mode)) {
        throw std::runtime_error(folder.string() + ": is a symbolic link, not a folder: refused" +
                                 kNothingChanged);
    }
    if (!S_ISDIR(st.st_mode)) {
        throw std::runtime_error(folder.string() + ": is not a folder: refused" + kNothingChanged);
    }
    return true;
}

// A file or a link at a file's place is replaced; a folder, FIFO or device is not ours.
// Whether something stands there.
bool requireReplaceable(const fs::path& file, const std::string& label) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0) return false;
    if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) return true;
    throw std::runtime_error("Cannot write " + label + " '" + file.string() +
                             "': something that is not a regular file stands there" +
                             kNothingChanged);
}

void makeFolder(const fs::path& folder) {
    if (::mkdir(folder.c_str(), 0777) == 0) return;
    const int error = errno;
    if (error == EEXIST) {
        requireFolder(folder);
        return;
    }
    throw std::runtime_error(folder.string() + ": cannot create the folder: " + reason(error));
}

// Puts `staged` in the place of `target`. Exchanging the two replaces an old file as atomically
// as a rename over it would, but spares the write-back that some file systems (ext4) start at once
// when a rename replaces a file; the old file then lies in the staging folder and goes with it.
// A place found empty is taken by a rename at once: nothing is there to exchange with, and one
// that came meanwhile is replaced as atomically.
int moveIntoPlace(const fs::path& staged, const fs::path& target, bool occupied) {
    if (!occupied) return ::rename(staged.c_str(), target.c_str());
    if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        return 0;
    }
    // Nothing to exchange with, or a file system that cannot exchange.
    if (errno != ENOENT && errno != EINVAL && errno != ENOSYS) return -1;
    return ::rename(staged.c_str(), target.c_str());
}

std::size_t depth(const fs::path& relative) {
    return static_cast<std::size_t>(std::distance(relative.begin(), relative.end()));
}

}  // namespace

StagedOutput::StagedOutput(const fs::path& outputDir) : mOutputDir(outputDir) {
    std::error_code error;
    if (!fs::is_directory(outputDir, error)) {
        fs::create_directories(outputDir, error);
        if (error) {
            throw std::runtime_error(outputDir.string() +
                                     ": cannot create the output directory: " + error.message());
        }
    }
    // A killed run leaves its staging folder behind; the lock says no run is using one now.
    for (fs::directory_iterator it(outputDir, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code kind;
        if (it->path().filename().string().starts_with(kStagingPrefix) && it->is_directory(kind) &&
            !it->is_symlink(kind)) {
            fs::remove_all(it->path(), kind);
        }
    }
    mStaging = InterruptCleanup::AddNewFolder(
        (outputDir / (std::string(kStagingPrefix) + "XXXXXX")).string());
    if (mStaging.empty()) {
        throw std::runtime_error(outputDir.string() +
                                 ": cannot create a staging folder: " + reason(errno));
    }
}

StagedOutput::~StagedOutput() { InterruptCleanup::RemoveNow(mStaging); }

void StagedOutput::commit(const std::vector<ReplacedFiles>& replaced) {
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
            if (relative.parent_path().lexically_normal() == r.folder.lexically_normal() &&
                r.belongs(relative.filename().string())) {
                return r.label;
            }
        }
        return std::string("output file");
    };

    std::set<fs::path> absent;
    for (const fs::path& folder : folders) {
        if (!requireFolder(mOutputDir / folder)) absent.insert(folder);
    }
    for (const ReplacedFiles& r : replaced) {
        const bool checked = std::any_of(folders.begin(), folders.end(), [&](const fs::path& f) {
            return f.lexically_normal() == r.folder.lexically_normal();
        });
        if (!checked) requireFolder(mOutputDir / r.folder);
    }
    std::vector<bool> occupied;
    occupied.reserve(files.size());
    for (const fs::path& file : files) {
        // Nothing stands in a folder that is not there.
        occupied.push_back(absent.count(file.parent_path()) == 0 &&
                           requireReplaceable(mOutputDir / file, labelOf(file)));
    }

    for (const fs::path& folder : folders) makeFolder(mOutputDir / folder);
    std::set<fs::path> moved;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const fs::path& file = files[i];
        const fs::path target = mOutputDir / file;
        if (moveIntoPlace(mStaging / file, target, occupied[i]) != 0) {
            throw std::runtime_error(target.string() +
                                     ": cannot move the new file into place: " + reason(errno));
        }
        moved.insert(target.lexically_normal());
    }
    for (const ReplacedFiles& r : replaced) {
        const fs::path folder = mOutputDir / r.folder;
        std::error_code error;
        for (fs::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            const std::string name = it->path().filename().string();
            // A file just moved here is new: no need to look at it.
            if (!r.belongs(name) || moved.count(it->path().lexically_normal()) != 0) continue;
            std::error_code kind;
            const fs::file_status status = it->symlink_status(kind);
            if (!(fs::is_regular_file(status) || fs::is_symlink(status))) continue;
            // A link is removed itself; what it points to is not ours.
            if (::unlink(it->path().c_str()) != 0) {
                throw std::runtime_error(it->path().string() + ": cannot remove the old " +
                                         r.label + ": " + reason(errno));
            }
        }
        if (error) {
            throw std::runtime_error(folder.string() +
                                     ": cannot read the folder: " + error.message());
        }
    }
}

}  // namespace korvane::cli
