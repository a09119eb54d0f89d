/*
 * Puts the output of a compilation on disk, with text converted to 7-bit ASCII by the files it
 * hands out. Failures take different routes: MakeDirectory returns an error code, Open returns
 * null for an ordinary failure, and the PH functions throw.
 */
#include "output/file_sink.hpp"

#include <sys/stat.h>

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
    // An error from this look is not reported; create_directories sets the code anew.
    if (directory.empty() || fs::is_directory(directory, error)) return {};
    fs::create_directories(directory, error);
    return error;
}

void FileSink::ClearPhFiles(const fs::path& directory) {
    // A folder just made holds no old files.
    if (::mkdir(directory.c_str(), 0777) == 0) return;
    // mkdir makes only the last level, so it also fails when a parent is missing;
    // create_directories then makes the whole chain.
    if (!fs::exists(directory)) {
        fs::create_directories(directory);
        return;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        // The length test comes first because size() - 3 would wrap around for shorter names.
        if (name.size() < 3 || name.compare(name.size() - 3, 3, ".ph") != 0) continue;
        if (entry.is_directory()) continue;
        fs::remove(entry.path());
    }
}

bool FileSink::HasContent(const fs::path& path) {
    // One look tells both what stands there and its size.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // Nothing there, or a place that cannot be looked at: the open tells which.
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        throw QuarlinXMLException("Cannot write PH file '" + path.string() +
                                  "': something that is not a regular file stands there");
    }
    // An empty file counts the same as a missing one.
    return st.st_size != 0;
}

std::unique_ptr<SinkFile> FileSink::Open(const fs::path& path, bool append) {
    auto file = std::make_unique<DiskFile>();
    // A DiskFile that failed to open holds no descriptor, so destroying it makes no close call
    // that could overwrite errno.
    if (!file->Open(path, append)) return nullptr;
    return file;
}

void FileSink::AlignMenuFile(const fs::path& path, MessageQueue* messageQueue,
                             std::mutex* messageQueueMutex) {
    ParseMFile(path.string(), messageQueue, messageQueueMutex);
}

}  // namespace korvane
