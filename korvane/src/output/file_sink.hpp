#pragma once

#include "render/tree/output_sink.hpp"

namespace korvane {

/// The output sink of a real compilation: files in the file system.
class FileSink : public OutputSink {
public:
    std::error_code MakeDirectory(const std::filesystem::path& directory) override;
    void ClearPhFiles(const std::filesystem::path& directory) override;
    bool HasContent(const std::filesystem::path& path) override;
    std::unique_ptr<SinkFile> Open(const std::filesystem::path& path, bool append) override;
    void AlignMenuFile(const std::filesystem::path& path, MessageQueue* messageQueue,
                       std::mutex* messageQueueMutex) override;
};

}  // namespace korvane
