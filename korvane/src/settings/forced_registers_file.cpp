#include <unicode/unistr.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include "korvane/exception.hpp"
#include "korvane/settings.hpp"

namespace korvane {
namespace {

// Far above any real list of forced registers.
constexpr std::size_t kMaxSpecialFileBytes = 16 * 1024 * 1024;

constexpr std::string_view kModuleTag = "<module=\"";
constexpr std::string_view kRegisterTag = "<register name=\"";
constexpr std::string_view kTypeTag = "<type=\"";
constexpr std::string_view kTagEnd = "\">";

// The file is UTF-8 unless a byte-order mark names another Unicode encoding.
std::string toUtf8(const std::string& raw) {
    auto startsWith = [&](std::string_view bom) { return raw.compare(0, bom.size(), bom) == 0; };
    const char* codepage = nullptr;
    std::size_t skip = 0;
    if (startsWith("\xEF\xBB\xBF")) {
        return raw.substr(3);
    } else if (startsWith(std::string_view("\xFF\xFE\x00\x00", 4))) {
        codepage = "UTF-32LE", skip = 4;
    } else if (startsWith(std::string_view("\x00\x00\xFE\xFF", 4))) {
        codepage = "UTF-32BE", skip = 4;
    } else if (startsWith("\xFF\xFE")) {
        codepage = "UTF-16LE", skip = 2;
    } else if (startsWith("\xFE\xFF")) {
        codepage = "UTF-16BE", skip = 2;
    } else {
        return raw;
    }
    icu::UnicodeString text(raw.data() + skip, static_cast<int32_t>(raw.size() - skip), codepage);
    std::string out;
    text.toUTF8String(out);
    return out;
}

// The text after the first `tag` in `piece`, up to the next tag end; nothing when the tag is
// absent. A tag without its end makes the record malformed.
bool valueAfter(std::string_view piece, std::string_view tag, std::string& value) {
    const auto start = piece.find(tag);
    if (start == std::string_view::npos) {
        return false;
    }
    const auto from = start + tag.size();
    const auto end = piece.find(kTagEnd, from);
    if (end == std::string_view::npos) {
        throw QuarlinXMLException("Malformed special-registers record: no \"\\\">\" after \"" +
                                  std::string(tag) + "\"");
    }
    value = std::string(piece.substr(from, end - from));
    return true;
}

}  // namespace

void QuarlinXMLCompilationSettings::Special_deserialize(const std::string& path) {
    special_element_list.clear();
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        return;
    }
    // A file the host names and that cannot be read is an error, not an empty list; a FIFO
    // would block and a device never end, so only regular files of a bounded size are read.
    const std::string cannot = "Cannot read the special-registers file '" + path + "': ";
    if (!std::filesystem::is_regular_file(status)) {
        throw QuarlinXMLException(cannot + "it is not a regular file");
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kMaxSpecialFileBytes) {
        throw QuarlinXMLException(cannot + "it is larger than " +
                                  std::to_string(kMaxSpecialFileBytes) + " bytes");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw QuarlinXMLException(cannot + std::strerror(errno));
    }
    // Read in pieces up to the bound: the file may have grown since its size was taken.
    std::string raw;
    char piece[64 * 1024];
    while (in.read(piece, sizeof piece) || in.gcount() > 0) {
        raw.append(piece, static_cast<std::size_t>(in.gcount()));
        if (raw.size() > kMaxSpecialFileBytes) {
            throw QuarlinXMLException(cannot + "it is larger than " +
                                      std::to_string(kMaxSpecialFileBytes) + " bytes");
        }
        if (!in) break;
    }
    if (in.bad()) {
        throw QuarlinXMLException(cannot + "reading failed");
    }
    Special_deserializeText(toUtf8(raw));
}

void QuarlinXMLCompilationSettings::Special_deserializeText(const std::string& text) {
    special_element_list.clear();
    const std::string_view all(text);
    special_element scratch;
    std::size_t pos = 0;
    while (pos <= all.size()) {
        const auto next = all.find(kModuleTag, pos);
        const auto piece =
            all.substr(pos, next == std::string_view::npos ? std::string_view::npos : next - pos);
        pos = next == std::string_view::npos ? all.size() + 1 : next + kModuleTag.size();
        if (piece.empty()) {
            continue;
        }
        scratch.Clear();
        const auto moduleEnd = piece.find(kTagEnd);
        if (moduleEnd != std::string_view::npos) {
            scratch.module = std::string(piece.substr(0, moduleEnd));
        }
        valueAfter(piece, kRegisterTag, scratch.name);
        valueAfter(piece, kTypeTag, scratch.new_type);
        if (scratch.is_full()) {
            special_element_list.push_back(scratch);
        }
    }
}

}  // namespace korvane
