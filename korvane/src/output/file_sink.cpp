#include "output/file_sink.hpp"

#include <string>

#include "korvane/exception.hpp"
#include "output/ascii_output_file.hpp"
#include "output/m_file_check.hpp"

namespace korvane {
namespace {

namespace fs = std::filesystem;

class DiskFile : public SinkFile {
public:
    bool Open(const fs::path& path, bool append) {
        return mFile.Open(path, append ? std::ios::app : std::ios::trunc);
    }
    std::ostream& stream() override { return mFile.stream(); }
    void Drain() override { mFile.Drain(); }
    void Close() override { mFile.Close(); }

private:
    AsciiOutputFile mFile;
};

}  // namespace

std::error_code FileSink::MakeDirectory(const fs::path& directory) {
    std::error_code error;
    if (directory.empty() || fs::is_directory(directory, error)) return {};
    fs::create_directories(directory, error);
    return error;
}

void FileSink::ClearPhFiles(const fs::path& directory) {
    if (!fs::exists(directory)) {
        fs::create_directories(directory);
        return;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        if (name.size() < 3 || name.compare(name.size() - 3, 3, ".ph") != 0) continue;
        if (entry.is_directory()) continue;
        fs::remove(entry.path());
    }
}

bool FileSink::HasContent(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (!fs::exists(status)) return false;
    if (!fs::is_regular_file(status)) {
        throw QuarlinXMLException("Cannot write PH file '" + path.string() +
                                  "': something that is not a regular file stands there");
    }
    // A size that cannot be read counts as content: the file is left alone.
    return fs::file_size(path, error) != 0;
}

std::unique_ptr<SinkFile> FileSink::Open(const fs::path& path, bool append) {
    auto file = std::make_unique<DiskFile>();
    if (!file->Open(path, append)) return nullptr;
    return file;
}

void FileSink::AlignMenuFile(const fs::path& path, MessageQueue* messageQueue,
                             std::mutex* messageQueueMutex) {
    ParseMFile(path.string(), messageQueue, messageQueueMutex);
}

}  // namespace korvane
