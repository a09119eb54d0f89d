#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvane::cli {

/// An open folder. Everything done in it goes through this handle (openat, renameat,
/// unlinkat), never through its path again, so a folder swapped for a link after it was opened
/// cannot redirect a move or a deletion.
class FolderHandle {
public:
    /// Opens the folder at `path`; `shown` names it in messages. With `followLink` false a link
    /// standing at the last component is refused as a link at a folder of the set is. Throws
    /// std::runtime_error naming `shown`.
    static FolderHandle Open(const std::filesystem::path& path, const std::string& shown,
                             bool followLink);

    FolderHandle() = default;
    FolderHandle(FolderHandle&& other) noexcept;
    FolderHandle& operator=(FolderHandle&& other) noexcept;
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    ~FolderHandle();

    /// The folder `name` (one component) in this one, never reached through a link; none when
    /// nothing stands there. Throws std::runtime_error when a link or a non-folder stands there.
    std::optional<FolderHandle> child(const std::string& name) const;
    /// As child(), creating the folder when nothing stands there.
    FolderHandle childCreated(const std::string& name) const;

    /// A second handle of the same folder.
    FolderHandle again() const;

    /// The names of the entries in the folder ("." and ".." left out); throws when it cannot
    /// be read.
    std::vector<std::string> names() const;

    int fd() const { return mFd; }
    /// How messages name the folder.
    const std::string& shown() const { return mShown; }
    /// How messages name an entry of the folder.
    std::string shown(const std::string& name) const;

private:
    FolderHandle(int fd, std::string shown) : mFd(fd), mShown(std::move(shown)) {}

    int mFd = -1;
    std::string mShown;
};

}  // namespace korvane::cli
