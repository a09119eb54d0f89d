#pragma once

#include <filesystem>
#include <ios>
#include <sstream>

namespace korvane {

/// An output file that receives UTF-8 text through `stream()` and stores it as 7-bit ASCII
/// (one "?" per other character). Text is kept in memory until a `Drain` finds enough of it, or
/// `Close`, so a character is never split between two conversions.
class AsciiOutputFile {
public:
    AsciiOutputFile() = default;
    AsciiOutputFile(const AsciiOutputFile&) = delete;
    AsciiOutputFile& operator=(const AsciiOutputFile&) = delete;
    /// Stores what was written so far, without reporting errors.
    ~AsciiOutputFile();

    /// Creates or truncates (`mode` without app) the file; false with errno set on failure.
    /// Throws QuarlinXMLException when a FIFO, device or socket stands at `path`.
    bool Open(const std::filesystem::path& path, std::ios::openmode mode = std::ios::trunc);
    /// Whether the file is open.
    bool IsOpen() const { return mFd >= 0; }
    /// Where the text goes.
    std::ostream& stream() { return mBuffer; }
    /// Marks a point where no character is split: the text written so far is converted and
    /// appended to the file once enough of it has gathered. Throws
    /// std::filesystem::filesystem_error when the file does not take it.
    void Drain();
    /// Appends the rest of the text and closes the file.
    void Close();

private:
    /// How much text gathers before it is written.
    static constexpr std::size_t kWriteSize = 64 * 1024;
    /// Converts and appends all text written so far.
    void Store();

    std::filesystem::path mPath;
    int mFd = -1;
    std::ostringstream mBuffer;
};

}  // namespace korvane
