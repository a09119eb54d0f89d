#include "folder_handle.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace korvane::cli {
namespace {

const char* kNothingChanged = ". Nothing was changed";

[[noreturn]] void refuse(const std::string& shown, int error) {
    if (error == ELOOP) {
        throw std::runtime_error(shown + ": is a symbolic link, not a folder: refused" +
                                 kNothingChanged);
    }
    if (error == ENOTDIR) {
        throw std::runtime_error(shown + ": is not a folder: refused" + kNothingChanged);
    }
    throw std::runtime_error(shown + ": " + std::strerror(error) + kNothingChanged);
}

// O_NOFOLLOW with O_DIRECTORY says ENOTDIR for a link on some systems: tell the two apart.
[[noreturn]] void refuseAt(int parent, const std::string& name, const std::string& shown,
                           int error) {
    struct stat st {};
    if (error == ENOTDIR && ::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(st.st_mode)) {
        error = ELOOP;
    }
    refuse(shown, error);
}

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

}  // namespace

FolderHandle FolderHandle::Open(const std::filesystem::path& path, const std::string& shown,
                                bool followLink) {
    const int fd = ::open(path.c_str(), kFolderFlags | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0) refuseAt(AT_FDCWD, path.string(), shown, errno);
    return FolderHandle(fd, shown);
}

FolderHandle::FolderHandle(FolderHandle&& other) noexcept
    : mFd(other.mFd), mShown(std::move(other.mShown)) {
    other.mFd = -1;
}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
    if (this != &other) {
        if (mFd >= 0) ::close(mFd);
        mFd = other.mFd;
        mShown = std::move(other.mShown);
        other.mFd = -1;
    }
    return *this;
}

FolderHandle::~FolderHandle() {
    if (mFd >= 0) ::close(mFd);
}

std::string FolderHandle::shown(const std::string& name) const {
    return (std::filesystem::path(mShown) / name).string();
}

std::optional<FolderHandle> FolderHandle::child(const std::string& name) const {
    const int fd = ::openat(mFd, name.c_str(), kFolderFlags | O_NOFOLLOW);
    if (fd >= 0) return FolderHandle(fd, shown(name));
    const int error = errno;
    if (error == ENOENT) return std::nullopt;
    refuseAt(mFd, name, shown(name), error);
}

FolderHandle FolderHandle::childCreated(const std::string& name) const {
    if (auto existing = child(name)) return std::move(*existing);
    if (::mkdirat(mFd, name.c_str(), 0777) != 0 && errno != EEXIST) {
        throw std::runtime_error(shown(name) +
                                 ": cannot create the folder: " + std::strerror(errno));
    }
    if (auto made = child(name)) return std::move(*made);
    refuse(shown(name), ENOENT);
}

FolderHandle FolderHandle::again() const {
    const int fd = ::openat(mFd, ".", kFolderFlags);
    if (fd < 0) refuse(mShown, errno);
    return FolderHandle(fd, mShown);
}

std::vector<std::string> FolderHandle::names() const {
    // The listing reads its own copy of the handle, which closedir closes.
    const int copy = ::openat(mFd, ".", kFolderFlags);
    DIR* dir = copy < 0 ? nullptr : ::fdopendir(copy);
    if (dir == nullptr) {
        const int error = errno;
        if (copy >= 0) ::close(copy);
        throw std::runtime_error(mShown + ": cannot read the folder: " + std::strerror(error));
    }
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
        errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    if (error != 0) {
        throw std::runtime_error(mShown + ": cannot read the folder: " + std::strerror(error));
    }
    return names;
}

}  // namespace korvane::cli
