#include "output_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "interrupt_cleanup.hpp"

namespace korvane::cli {
namespace {

constexpr int kOpenFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// Whether the runs that hold the lock of `fd` only read: a shared lock is then granted.
bool heldByReaders(int fd) {
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) return false;
    ::flock(fd, LOCK_UN);
    return true;
}

}  // namespace

OutputLock::OutputLock(const FolderHandle& folder, Mode mode)
    : mFolder(folder.again()),
      mPath(std::filesystem::path(folder.shown()) / kLockFileName),
      mMode(mode) {
    const std::string shown = folder.shown();
    // The lock file is removed when a run ends; a run that locked a file just removed must try
    // the new one, or two runs would each hold a lock of their own.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // An interruption waits until the file made here is registered for its cleanup.
        const auto heldOff = InterruptCleanup::HoldOff();
        // No link is followed and no FIFO waited on: a planted one is refused below.
        int fd = ::openat(mFolder.fd(), kLockFileName, O_RDWR | O_CREAT | kOpenFlags, 0644);
        if (fd < 0 && mode == Mode::Read && (errno == EACCES || errno == EROFS)) {
            // A folder this user may only read: its lock file, if a writer made one.
            fd = ::openat(mFolder.fd(), kLockFileName, O_RDONLY | kOpenFlags);
            if (fd < 0 && errno == ENOENT) return;
        }
        if (fd < 0) {
            throw std::runtime_error(mPath.string() +
                                     ": cannot create the lock file: " + std::strerror(errno));
        }
        struct stat mine {};
        if (::fstat(fd, &mine) != 0 || !S_ISREG(mine.st_mode)) {
            ::close(fd);
            throw std::runtime_error(mPath.string() +
                                     ": cannot create the lock file: not a regular file");
        }
        if (::flock(fd, (mode == Mode::Write ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
            const int error = errno;
            const bool readers = error == EWOULDBLOCK && mode == Mode::Write && heldByReaders(fd);
            ::close(fd);
            if (error != EWOULDBLOCK) {
                throw std::runtime_error(mPath.string() + ": cannot lock: " + std::strerror(error));
            }
            if (mode == Mode::Read) {
                throw std::runtime_error(
                    shown + ": another korvane run is writing into this folder (it holds " +
                    mPath.string() + "). Nothing was read: run again when it has ended");
            }
            throw std::runtime_error(
                shown + ": another korvane run is " +
                (readers ? "reading this folder" : "writing into this folder") + " (it holds " +
                mPath.string() +
                "). Nothing was changed: run again when it has ended, or write into another "
                "folder (-o DIR)");
        }
        struct stat there {};
        if (::fstatat(mFolder.fd(), kLockFileName, &there, AT_SYMLINK_NOFOLLOW) == 0 &&
            there.st_dev == mine.st_dev && there.st_ino == mine.st_ino) {
            mFd = fd;
            // Readers leave the file to the last of them; an interruption must not take it
            // from the others.
            if (mode == Mode::Write) InterruptCleanup::Add(mPath, heldOff);
            return;
        }
        ::close(fd);
    }
    throw std::runtime_error(mPath.string() + ": cannot lock: the lock file keeps changing");
}

OutputLock::~OutputLock() {
    if (mFd < 0) return;
    if (mMode == Mode::Write) {
        // Removed while still held, so no other run can take the old file for the lock.
        InterruptCleanup::RemoveNow(mPath);
    } else if (::flock(mFd, LOCK_EX | LOCK_NB) == 0) {
        // The last reader: no run holds the file now, so it goes as a writer's would.
        ::unlinkat(mFolder.fd(), kLockFileName, 0);
    }
    ::close(mFd);
}

}  // namespace korvane::cli
