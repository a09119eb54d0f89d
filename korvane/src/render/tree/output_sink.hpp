#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <ostream>
#include <system_error>

#include "korvane/message_queue.hpp"

namespace korvane {

/// One output file while it is written: UTF-8 text goes into `stream()` and is stored as 7-bit
/// ASCII.
class SinkFile {
public:
    virtual ~SinkFile() = default;
    /// Where the text goes.
    virtual std::ostream& stream() = 0;
    /// Stores the text written since the last call; throws std::filesystem::filesystem_error
    /// when it cannot be stored.
    virtual void Drain() = 0;
    /// Drains and closes the file.
    virtual void Close() = 0;
};

/// Where every file of one compilation goes: the writers never touch the file system
/// themselves.
class OutputSink {
public:
    virtual ~OutputSink() = default;
    /// Makes `directory` exist; the error, when it cannot.
    virtual std::error_code MakeDirectory(const std::filesystem::path& directory) = 0;
    /// Makes `directory` exist and empties it of old "*.ph" files, nothing else touched.
    virtual void ClearPhFiles(const std::filesystem::path& directory) = 0;
    /// Whether `path` holds text already; throws QuarlinXMLException when something other
    /// than a file stands there.
    virtual bool HasContent(const std::filesystem::path& path) = 0;
    /// Creates or empties `path` (appends to it with `append`); null with errno set when it
    /// cannot.
    virtual std::unique_ptr<SinkFile> Open(const std::filesystem::path& path, bool append) = 0;
    /// Aligns the command column of the finished M file `path` (see ParseMFile).
    virtual void AlignMenuFile(const std::filesystem::path& path, MessageQueue* messageQueue,
                               std::mutex* messageQueueMutex) = 0;
};

}  // namespace korvane
