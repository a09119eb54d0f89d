#include "output/ascii_output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "korvane/exception.hpp"
#include "text/ascii_text.hpp"

namespace korvane {
namespace {

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

[[noreturn]] void ThrowCannotWrite(const std::filesystem::path& path) {
    throw std::filesystem::filesystem_error("Cannot write output file", path,
                                            std::make_error_code(std::errc::io_error));
}

}  // namespace

AsciiOutputFile::~AsciiOutputFile() {
    if (mFd < 0) return;
    try {
        // Best effort on the way out of a failed run; the first error is what the caller sees.
        WriteAll(mFd, ToAscii7(mBuffer.view()));
    } catch (...) {
    }
    ::close(mFd);
}

bool AsciiOutputFile::Open(const std::filesystem::path& path, std::ios::openmode mode) {
    mPath = path;
    const int flags =
        O_WRONLY | O_CREAT | O_CLOEXEC | ((mode & std::ios::app) ? O_APPEND : O_TRUNC);
    // A file created here is a new regular file: nothing stood there that needs a look first.
    // O_EXCL also fails on a link, so a link is looked at as before.
    mFd = ::open(path.c_str(), flags | O_EXCL, 0666);
    if (mFd >= 0) return true;
    if (errno != EEXIST) return false;
    // Opening a FIFO would wait for a reader forever, a device would take the text; a
    // directory fails to open and is reported by the caller.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
        !std::filesystem::is_directory(status)) {
        throw QuarlinXMLException("Cannot write output file '" + path.string() +
                                  "': something that is not a regular file stands there");
    }
    mFd = ::open(path.c_str(), flags, 0666);
    return mFd >= 0;
}

void AsciiOutputFile::Drain() {
    // Small pieces wait for more: one write per piece would cost a system call each.
    if (mBuffer.view().size() < kWriteSize) return;
    Store();
}

void AsciiOutputFile::Store() {
    if (mFd < 0) return;
    const std::string_view text = mBuffer.view();
    if (text.empty()) return;
    const bool written = IsAscii(text) ? WriteAll(mFd, text) : WriteAll(mFd, ToAscii7(text));
    mBuffer.str(std::string());
    if (!written) ThrowCannotWrite(mPath);
}

void AsciiOutputFile::Close() {
    if (mFd < 0) return;
    Store();
    const int closed = ::close(mFd);
    mFd = -1;
    if (closed != 0) ThrowCannotWrite(mPath);
}

}  // namespace korvane
