#include "log_file.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "tessaly/logger.hpp"

namespace korvane::cli {

LogFile::LogFile(std::string path) : mPath(std::move(path)) {
    const auto dir = std::filesystem::path(mPath).parent_path();
    std::error_code error;
    if (!dir.empty()) std::filesystem::create_directories(dir, error);
    const std::filesystem::file_status status = std::filesystem::status(mPath, error);
    if (std::filesystem::is_directory(status)) {
        throw std::runtime_error(mPath + ": cannot write the log: is a directory");
    }
    // Opening a FIFO would wait for a reader forever; a device would swallow the log.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        throw std::runtime_error(mPath + ": cannot write the log: not a regular file");
    }
    mOut.open(mPath, std::ios::binary | std::ios::trunc);
    if (!mOut) {
        throw std::runtime_error(mPath + ": cannot write the log: " + std::strerror(errno));
    }
    mOut << "SVD Version " << tessaly::TOOL_VERSION << "\n\n";
}

void LogFile::add(const std::string& line) {
    std::lock_guard<std::mutex> lock(mMutex);
    mOut << line << '\n';
}

bool LogFile::addBlock(const std::vector<std::string>& lines) {
    std::lock_guard<std::mutex> lock(mMutex);
    for (const auto& line : lines) mOut << line << '\n';
    // Flushed here so that a failure is told to the block that met it.
    mOut.flush();
    return static_cast<bool>(mOut);
}

void LogFile::close() {
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mOut.is_open()) return;
    mOut.close();
    if (!mOut) throw std::runtime_error(mPath + ": cannot write the log");
}

}  // namespace korvane::cli
