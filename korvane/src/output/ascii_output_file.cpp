#include "output/ascii_output_file.hpp"

#include <cerrno>
#include <system_error>

#include "korvane/exception.hpp"
#include "text/ascii_text.hpp"

namespace korvane {

AsciiOutputFile::~AsciiOutputFile() {
    if (!mFile.is_open()) return;
    try {
        mFile << ToAscii7(mBuffer.view());
    } catch (...) {
        // Best effort on the way out of a failed run; the first error is what the caller sees.
    }
}

bool AsciiOutputFile::Open(const std::filesystem::path& path, std::ios::openmode mode) {
    mPath = path;
    // Opening a FIFO would wait for a reader forever, a device would take the text; a
    // directory fails to open and is reported by the caller.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
        !std::filesystem::is_directory(status)) {
        throw QuarlinXMLException("Cannot write output file '" + path.string() +
                                  "': something that is not a regular file stands there");
    }
    errno = 0;
    mFile.open(path, std::ios::out | std::ios::binary | mode);
    if (mFile.is_open()) return true;
    if (errno == 0) errno = EIO;
    return false;
}

void AsciiOutputFile::Drain() {
    if (!mFile.is_open()) return;
    const std::string_view text = mBuffer.view();
    if (IsAscii(text)) {
        mFile.write(text.data(), static_cast<std::streamsize>(text.size()));
    } else {
        mFile << ToAscii7(text);
    }
    mBuffer.str(std::string());
    if (!mFile) {
        throw std::filesystem::filesystem_error("Cannot write output file", mPath,
                                                std::make_error_code(std::errc::io_error));
    }
}

void AsciiOutputFile::Close() {
    if (!mFile.is_open()) return;
    Drain();
    mFile.close();
    if (mFile.fail()) {
        throw std::filesystem::filesystem_error("Cannot write output file", mPath,
                                                std::make_error_code(std::errc::io_error));
    }
}

}  // namespace korvane
