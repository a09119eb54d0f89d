#pragma once

#include <filesystem>
#include <fstream>
#include <ios>
#include <sstream>

namespace korvane {

/// An output file that receives UTF-8 text through `stream()` and stores it as 7-bit ASCII
/// (one "?" per other character). Text is kept in memory until `Drain`, so a character is never
/// split between two conversions.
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
    bool IsOpen() const { return mFile.is_open(); }
    /// Where the text goes.
    std::ostream& stream() { return mBuffer; }
    /// Converts the text written since the last call and appends it to the file; throws
    /// std::filesystem::filesystem_error when the file does not take it.
    void Drain();
    /// Drains and closes the file.
    void Close();

private:
    std::filesystem::path mPath;
    std::ofstream mFile;
    std::ostringstream mBuffer;
};

}  // namespace korvane
