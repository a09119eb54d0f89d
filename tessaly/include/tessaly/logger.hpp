#pragma once

#include <fstream>
#include <memory>
#include <string>

#include "tessaly/export.hpp"

namespace tessaly {

/// The library's version text, written at the head of the log.
inline constexpr const char* TOOL_VERSION = "1.7.2";

/// Writes the conversion log "svdlog.log" next to a file that the host names. A logger takes no
/// lock: one thread at a time writes to it (a host that logs from a message-queue reader thread
/// keeps all calls on that thread).
class TESSALY_API Logger {
public:
    /// A logger whose log lies in the directory of `filePath`.
    explicit Logger(const std::string& filePath);

    /// Creates (or replaces) the log file and writes its header.
    void create();
    /// Writes one line; fails when the log was not created.
    void addMessage(const std::string& message);
    /// Closes the log file; fails when the log was not created.
    void close();
    /// The full path of the log file.
    std::string getOutputLogFilePath() const;

private:
    std::string m_outputLogFilePath;
    std::unique_ptr<std::ofstream> m_outputLogFile;
};

}  // namespace tessaly
