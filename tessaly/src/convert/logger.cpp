/*
 * Keeps a text log named svdlog.log in the directory of a given file. The constructor only works
 * out the path; create() must open the file before addMessage() or close() is called, and both
 * throw if it is not open. An open stream held in m_outputLogFile is what marks the log as open.
 */
#include "tessaly/logger.hpp"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace tessaly {

Logger::Logger(const std::string& filePath) {
    // Hosts pass paths with either separator; the log joins the directory with the one it used.
    const auto cut = filePath.find_last_of("/\\");
    // The cut keeps the separator: "out/chip.svd" gives "out/svdlog.log", while a bare file name
    // gives a log in the current directory.
    m_outputLogFilePath = cut == std::string::npos ? std::string("svdlog.log")
                                                   : filePath.substr(0, cut + 1) + "svdlog.log";
}

void Logger::create() {
    // A FIFO or device named like the log would block the run or swallow the log.
    std::error_code error;
    // With an error code, status() does not throw; if it fails, the open below decides.
    const auto status = std::filesystem::status(m_outputLogFilePath, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        throw std::runtime_error("Could not create the log file '" + m_outputLogFilePath +
                                 "': something that is not a regular file stands there.");
    }
    auto file = std::make_unique<std::ofstream>(m_outputLogFilePath,
                                                std::ios::out | std::ios::trunc | std::ios::binary);
    if (!*file) {
        throw std::runtime_error("Could not create the log file '" + m_outputLogFilePath + "'.");
    }
    *file << "SVD Version " << TOOL_VERSION << "\n" << '\n';
    // The member is replaced only after the open has succeeded, so a failed create() leaves the
    // earlier state as it was.
    m_outputLogFile = std::move(file);
}

void Logger::addMessage(const std::string& message) {
    if (!m_outputLogFile) {
        throw std::logic_error("The log file '" + m_outputLogFilePath + "' is not open.");
    }
    *m_outputLogFile << message << '\n';
    // Output is buffered, so a failed write may show up only at a later message or in close().
    if (!*m_outputLogFile) {
        throw std::runtime_error("Could not write the log file '" + m_outputLogFilePath + "'.");
    }
}

void Logger::close() {
    if (!m_outputLogFile) {
        throw std::logic_error("The log file '" + m_outputLogFilePath + "' is not open.");
    }
    m_outputLogFile->close();
    // Closing flushes the remaining text, so the result is read after it and before reset()
    // destroys the stream. The log counts as closed even when this throws.
    const bool failed = m_outputLogFile->fail();
    m_outputLogFile.reset();
    if (failed) {
        throw std::runtime_error("Could not write the log file '" + m_outputLogFilePath + "'.");
    }
}

std::string Logger::getOutputLogFilePath() const { return m_outputLogFilePath; }

}  // namespace tessaly
