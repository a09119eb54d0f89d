#pragma once

#include <filesystem>

namespace korvane::cli {

/// The name of the lock file that a run keeps in its output folder while it writes there.
inline constexpr const char* kLockFileName = ".korvane.lock";

/// Holds the lock file of an output folder for the life of the object, so that a second run
/// into the same folder stops instead of mixing its files with ours. A run that finds the lock
/// held does not wait: it stops with a message that names the folder and changes nothing.
class OutputLock {
public:
    /// Takes the lock of `outputDir` (which must exist); throws std::runtime_error when another
    /// run holds it or the lock file cannot be made (a link or a non-file standing there).
    explicit OutputLock(const std::filesystem::path& outputDir);
    OutputLock(const OutputLock&) = delete;
    OutputLock& operator=(const OutputLock&) = delete;
    /// Removes the lock file and releases the lock.
    ~OutputLock();

private:
    std::filesystem::path mPath;
    int mFd = -1;
};

}  // namespace korvane::cli
