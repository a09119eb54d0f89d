/*
 * Stands in for the file system with a map from generic path to text. Open hands out a stream over
 * a buffer, and the text reaches the map when that file is drained, closed or destroyed, so a
 * reader must wait for one of these.
 */
#include "memory_sink.hpp"

#include <cerrno>
#include <sstream>

#include "text/ascii_text.hpp"
#include "output/m_file_check.hpp"

namespace korvane::test {
namespace {

class MemoryFile : public SinkFile {
public:
    explicit MemoryFile(std::string& text) : mText(text) {}
    ~MemoryFile() override { Drain(); }
    std::ostream& stream() override { return mBuffer; }
    void Drain() override {
        // Text is converted by ToAscii7 on its way into the map. Emptying the buffer afterwards
        // means that closing and then destroying a file adds its text once.
        mText += ToAscii7(mBuffer.view());
        mBuffer.str(std::string());
    }
    void Close() override { Drain(); }

private:
    std::string& mText;
    std::ostringstream mBuffer;
};

}  // namespace

std::error_code MemorySink::MakeDirectory(const std::filesystem::path& directory) {
    if (!directory.empty()) directories.insert(directory.generic_string());
    return {};
}

void MemorySink::ClearPhFiles(const std::filesystem::path& directory) {
    directories.insert(directory.generic_string());
    for (auto it = files.begin(); it != files.end();) {
        const std::filesystem::path path(it->first);
        // Files in deeper directories stay, as the parent must equal directory itself.
        const bool ph = path.parent_path() == directory && path.extension() == ".ph";
        it = ph ? files.erase(it) : std::next(it);
    }
}

bool MemorySink::HasContent(const std::filesystem::path& path) {
    const auto found = files.find(path.generic_string());
    return found != files.end() && !found->second.empty();
}

std::unique_ptr<SinkFile> MemorySink::Open(const std::filesystem::path& path, bool append) {
    if (refused.count(path.generic_string()) != 0) {
        errno = EACCES;
        return nullptr;
    }
    // The entry exists from here on, even if nothing is written. A map does not move its entries
    // on insertion, so the reference the file holds stays valid until that entry is erased.
    std::string& text = files[path.generic_string()];
    if (!append) text.clear();
    return std::make_unique<MemoryFile>(text);
}

void MemorySink::AlignMenuFile(const std::filesystem::path& path, MessageQueue* messageQueue,
                               std::mutex* messageQueueMutex) {
    std::string& text = files.at(path.generic_string());
    text = AlignedText(text, messageQueue, messageQueueMutex);
}

}  // namespace korvane::test
