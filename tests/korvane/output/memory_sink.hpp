#pragma once

#include <map>
#include <set>
#include <string>

#include "render/tree/output_sink.hpp"

namespace korvane::test {

/// An output sink that keeps every file in memory, so a compilation can be checked without the
/// file system; paths in `refused` cannot be opened (errno EACCES).
class MemorySink : public OutputSink {
public:
    std::error_code MakeDirectory(const std::filesystem::path& directory) override;
    void ClearPhFiles(const std::filesystem::path& directory) override;
    bool HasContent(const std::filesystem::path& path) override;
    std::unique_ptr<SinkFile> Open(const std::filesystem::path& path, bool append) override;
    void AlignMenuFile(const std::filesystem::path& path, MessageQueue* messageQueue,
                       std::mutex* messageQueueMutex) override;

    /// Stored text by path (generic form).
    std::map<std::string, std::string> files;
    /// Directories made.
    std::set<std::string> directories;
    /// Paths whose opening fails.
    std::set<std::string> refused;
};

}  // namespace korvane::test
