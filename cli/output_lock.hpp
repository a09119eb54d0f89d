#pragma once

#include <filesystem>

#include "folder_handle.hpp"

namespace korvane::cli {

/// The name of the lock file that a run keeps in its output folder while it writes there.
inline constexpr const char* kLockFileName = ".korvane.lock";

/// Holds the lock file of a folder for the life of the object, so that a second run into the
/// same folder stops instead of mixing its files with ours, and a run that reads the folder
/// never reads a set half replaced. A run that finds the lock held does not wait: it stops with
/// a message that names the folder and changes nothing.
class OutputLock {
public:
    /// Writes take the lock alone; reads share it with other reads.
    enum class Mode { Write, Read };

    /// Takes the lock of the folder that `folder` holds open; throws std::runtime_error when
    /// another run holds it or the lock file cannot be made (a link or a non-file standing
    /// there). A reader of a folder it may not write reads it unlocked when no lock file is
    /// there.
    explicit OutputLock(const FolderHandle& folder, Mode mode = Mode::Write);
    OutputLock(const OutputLock&) = delete;
    OutputLock& operator=(const OutputLock&) = delete;
    /// Removes the lock file (a reader only when no other reader holds it) and releases the
    /// lock.
    ~OutputLock();

private:
    FolderHandle mFolder;
    std::filesystem::path mPath;
    Mode mMode;
    int mFd = -1;
};

}  // namespace korvane::cli
