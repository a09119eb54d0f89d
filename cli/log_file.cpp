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
    if (std::filesystem::is_directory(mPath, error)) {
        throw std::runtime_error(mPath + ": cannot write the log: is a directory");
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

void LogFile::addBlock(const std::vector<std::string>& lines) {
    std::lock_guard<std::mutex> lock(mMutex);
    for (const auto& line : lines) mOut << line << '\n';
}

void LogFile::close() {
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mOut.is_open()) return;
    mOut.close();
    if (!mOut) throw std::runtime_error(mPath + ": cannot write the log");
}

}  // namespace korvane::cli
