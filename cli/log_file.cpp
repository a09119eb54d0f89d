#include "log_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>

#include "tessaly/logger.hpp"

namespace korvane::cli {
namespace fs = std::filesystem;
namespace {

// Lines are gathered up to this size before they are written.
constexpr std::size_t kBufferSize = 64 * 1024;

}  // namespace

LogFile::LogFile(std::string path) : mPath(std::move(path)) {
    const fs::path file(mPath);
    const fs::path dir = file.parent_path();
    std::error_code error;
    if (!dir.empty()) fs::create_directories(dir, error);
    const fs::file_status status = fs::symlink_status(file, error);
    if (fs::is_directory(status)) {
        throw std::runtime_error(mPath + ": cannot write the log: is a directory");
    }
    // A FIFO or a device standing there is not ours to replace; a link is.
    if (fs::exists(status) && !fs::is_regular_file(status) && !fs::is_symlink(status)) {
        throw std::runtime_error(mPath + ": cannot write the log: not a regular file");
    }
    // A new file beside the log takes its place at once: a link or a second name of another
    // file standing there is replaced, not written through.
    std::string temporary;
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100 && mFd < 0; ++attempt) {
        // A short name of its own: the log's name may be as long as a name can be.
        char name[32];
        std::snprintf(name, sizeof name, ".korvane-log-%016llx",
                      static_cast<unsigned long long>(random()));
        temporary = ((dir.empty() ? fs::path(".") : dir) / name).string();
        mFd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (mFd < 0 && errno != EEXIST) break;
    }
    if (mFd < 0) {
        throw std::runtime_error(mPath + ": cannot write the log: " + std::strerror(errno));
    }
    if (::rename(temporary.c_str(), mPath.c_str()) != 0) {
        const int reason = errno;
        ::unlink(temporary.c_str());
        ::close(mFd);
        mFd = -1;
        throw std::runtime_error(mPath + ": cannot write the log: " + std::strerror(reason));
    }
    mPending = std::string("SVD Version ") + tessaly::TOOL_VERSION + "\n\n";
}

LogFile::~LogFile() {
    if (mFd < 0) return;
    flush();
    ::close(mFd);
}

bool LogFile::flush() {
    std::size_t done = 0;
    while (!mFailed && done < mPending.size()) {
        const ssize_t n = ::write(mFd, mPending.data() + done, mPending.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            mFailed = true;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    mPending.clear();
    return !mFailed;
}

void LogFile::add(const std::string& line) {
    std::lock_guard<std::mutex> lock(mMutex);
    mPending += line;
    mPending += '\n';
    if (mPending.size() >= kBufferSize) flush();
}

bool LogFile::addBlock(const std::vector<std::string>& lines) {
    std::lock_guard<std::mutex> lock(mMutex);
    for (const auto& line : lines) {
        mPending += line;
        mPending += '\n';
    }
    // Written here so that a failure is told to the block that met it.
    return flush();
}

void LogFile::close() {
    std::lock_guard<std::mutex> lock(mMutex);
    if (mFd < 0) return;
    flush();
    const int closed = ::close(mFd);
    mFd = -1;
    if (mFailed || closed != 0) throw std::runtime_error(mPath + ": cannot write the log");
}

}  // namespace korvane::cli
