#include "output/m_file_check.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "korvane/diagnostic.hpp"

namespace korvane {
namespace {

constexpr std::string_view kMenuItem = "menuitem";

[[noreturn]] void ThrowIo(int error, const std::string& what) {
    throw std::system_error(error, std::generic_category(), what);
}

// Lines as a text reader sees them: ended by LF, CR LF or a lone CR; a final line end does not
// start another line.
std::vector<std::string> SplitLines(const std::string& text) {
    // "a\r\nb\n" gives "a" and "b"; "\n\n" gives two empty lines; an empty text gives none.
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            lines.emplace_back(text, start, i - start);
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    // Keeps a last line that has no line end.
    if (start < text.size()) lines.emplace_back(text, start);
    return lines;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsMenuItemLine(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && IsBlank(line[i])) ++i;
    // The match is case-sensitive and tests only the start of the text after the blanks.
    return line.substr(i).starts_with(kMenuItem);
}

// Index just after the closing quote of the label; none when the label is not closed.
std::optional<std::size_t> LabelEnd(std::string_view line) {
    // Call this only for a line that passed IsMenuItemLine; otherwise find() could return npos and
    // the start index would be meaningless.
    std::size_t i = line.find(kMenuItem) + kMenuItem.size();
    while (i < line.size() && IsBlank(line[i])) ++i;
    // The opening quote is optional: without it, the first quote on the line closes the label. For
    // `menuitem "Port A" "x"` the closing quote is at index 16, so the result is 17.
    if (i < line.size() && line[i] == '"') ++i;
    const std::size_t close = line.find('"', i);
    if (close == std::string_view::npos) return std::nullopt;
    return close + 1;
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A failed stream open need not set errno, hence the fallback code.
    if (!in) ThrowIo(errno != 0 ? errno : ENOENT, "cannot open the M file " + path);
    std::ostringstream text;
    // An empty file sets the fail bit of `text` only, so it yields an empty string and no error.
    text << in.rdbuf();
    if (in.bad()) ThrowIo(EIO, "cannot read the M file " + path);
    return text.str();
}

}  // namespace

std::string AlignedText(const std::string& text, MessageQueue* queue, std::mutex* mutex) {
    const std::vector<std::string> lines = SplitLines(text);

    std::size_t widest = 0;
    bool anyMenuItem = false;
    for (const std::string& line : lines) {
        if (!IsMenuItemLine(line)) continue;
        if (const auto end = LabelEnd(line)) {
            widest = std::max(widest, *end);
            anyMenuItem = true;
        }
    }
    const std::size_t column = anyMenuItem ? (widest + 3 + 3) / 4 * 4 : 4;

    std::string out;
    out.reserve(text.size() + lines.size() * 8);
    for (const std::string& line : lines) {
        if (!IsMenuItemLine(line)) {
            out += line;
            out += "\r\n";
            continue;
        }
        const std::optional<std::size_t> end = LabelEnd(line);
        if (!end) {
            SendDiagnostic(PlainDiagnostic(DiagnosticKind::Error, "m-file-menu-item",
                                           "There is an Error in .m file, menu item label is "
                                           "not closed: " +
                                               line),
                           queue, mutex);
            out += line;
            out += "\r\n";
            continue;
        }
        std::string written;
        for (std::size_t i = 0; i < *end; ++i) {
            if (line[i] == '\t') {
                written += "    ";
            } else {
                written.push_back(line[i]);
            }
        }
        const std::size_t command = line.find('"', *end);
        if (command == std::string::npos) {
            SendDiagnostic(
                PlainDiagnostic(DiagnosticKind::Error, "m-file-menu-item",
                                "There is an Error in .m file, menu item is empty: " + line),
                queue, mutex);
        } else {
            if (written.size() < column) written.append(column - written.size(), ' ');
            written.append(line, command);
        }
        out += written;
        out += "\r\n";
    }
    return out;
}

namespace {

// A temporary file beside `target`, created exclusively so no other file is ever overwritten.
std::filesystem::path CreateUniqueTemporary(const std::filesystem::path& target, int& fd) {
    // The file goes into the target's own directory because a rename cannot cross file systems. A
    // target without a directory part gives an empty parent, hence a name relative to the working
    // directory.
    std::random_device seed;
    std::mt19937_64 random(seed());
    const std::filesystem::path directory = target.parent_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[64];
        std::snprintf(name, sizeof name, "tmp_m_file_%016llx.m",
                      static_cast<unsigned long long>(random()));
        const std::filesystem::path candidate = directory / name;
        // O_EXCL makes an existing name fail with EEXIST, which leads to another random name; any
        // other error ends the search at once.
        fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return candidate;
        if (errno != EEXIST) {
            ThrowIo(errno, "cannot create a temporary file in " + directory.string());
        }
    }
    ThrowIo(EEXIST, "cannot create a temporary file in " + directory.string());
}

void WriteAll(int fd, const std::string& text, const std::filesystem::path& path) {
    // write() may accept only part of the data or be interrupted by a signal, so the loop
    // continues from the bytes already done.
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowIo(errno, "cannot write " + path.string());
        }
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

void ParseMFile(const std::string& mfile_name_path, MessageQueue* messageQueue,
                std::mutex* messageQueueMutex) {
    const std::string text = ReadWholeFile(mfile_name_path);
    const std::string aligned = AlignedText(text, messageQueue, messageQueueMutex);

    const std::filesystem::path target(mfile_name_path);
    int fd = -1;
    const std::filesystem::path temporary = CreateUniqueTemporary(target, fd);
    try {
        WriteAll(fd, aligned, temporary);
        const int closed = ::close(fd);
        // Cleared before the result is checked, so the handler below does not close the descriptor
        // a second time.
        fd = -1;
        if (closed != 0) ThrowIo(errno, "cannot write " + temporary.string());
        std::error_code error;
        std::filesystem::rename(temporary, target, error);
        if (error) ThrowIo(error.value(), "cannot replace the M file " + mfile_name_path);
    } catch (...) {
        if (fd >= 0) ::close(fd);
        // A failed removal is ignored so that the original exception reaches the caller.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw;
    }
}

}  // namespace korvane
