#include "input_folder_lock.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "folder_handle.hpp"

namespace korvane::cli {

std::unique_ptr<OutputLock> LockFolderForReading(const std::string& dir,
                                                 const std::string& outputDir) {
    std::error_code error;
    if (!std::filesystem::is_directory(dir, error)) return nullptr;
    const FolderHandle folder = FolderHandle::Open(dir, dir, true);
    struct stat read {
    }, written{};
    // One process holding both locks of one folder would stop itself.
    if (::fstat(folder.fd(), &read) == 0 && ::stat(outputDir.c_str(), &written) == 0 &&
        read.st_dev == written.st_dev && read.st_ino == written.st_ino) {
        return nullptr;
    }
    return std::make_unique<OutputLock>(folder, OutputLock::Mode::Read);
}

}  // namespace korvane::cli
