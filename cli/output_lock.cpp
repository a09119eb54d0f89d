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

OutputLock::OutputLock(const std::filesystem::path& outputDir) : mPath(outputDir / kLockFileName) {
    // The lock file is removed when a run ends; a run that locked a file just removed must try
    // the new one, or two runs would each hold a lock of their own.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // An interruption waits until the file made here is registered for its cleanup.
        const auto heldOff = InterruptCleanup::HoldOff();
        // No link is followed and no FIFO waited on: a planted one is refused below.
        const int fd =
            ::open(mPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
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
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK) {
                throw std::runtime_error(
                    outputDir.string() +
                    ": another korvane run is writing into this folder (it holds " +
                    mPath.string() +
                    "). Nothing was changed: run again when it has ended, or write into another "
                    "folder (-o DIR)");
            }
            throw std::runtime_error(mPath.string() + ": cannot lock: " + std::strerror(error));
        }
        struct stat there {};
        if (::lstat(mPath.c_str(), &there) == 0 && there.st_dev == mine.st_dev &&
            there.st_ino == mine.st_ino) {
            mFd = fd;
            InterruptCleanup::Add(mPath, heldOff);
            return;
        }
        ::close(fd);
    }
    throw std::runtime_error(mPath.string() + ": cannot lock: the lock file keeps changing");
}

OutputLock::~OutputLock() {
    if (mFd < 0) return;
    // Removed while still held, so no other run can take the old file for the lock.
    InterruptCleanup::RemoveNow(mPath);
    ::close(mFd);
}

}  // namespace korvane::cli
