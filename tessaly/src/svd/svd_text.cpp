#include "svd/svd_text.hpp"

#include <unicode/unistr.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace tessaly::resources {
extern const std::string_view html_entities;
}

namespace tessaly {

const std::string_view HTML_ENTITIES = resources::html_entities;
const std::size_t COUNT_OF_ENTITIES = static_cast<std::size_t>(
    std::count(resources::html_entities.begin(), resources::html_entities.end(), '\n'));

namespace {

std::string FromUnicode(std::string_view bytes, const char* codepage) {
    icu::UnicodeString text(bytes.data(), static_cast<int32_t>(bytes.size()), codepage);
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace

std::string ReadSvdFileText(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    // Checked before opening: opening a FIFO waits for a writer, a device never ends.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
        !std::filesystem::is_directory(status)) {
        throw std::runtime_error("Could not read file '" + path + "': it is not a regular file.");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in || std::filesystem::is_directory(status)) {
        throw std::runtime_error("Could not find file '" + path + "'.");
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    std::string bytes;
    // Room for the text that AssembleSvdText inserts, so it needs no second copy.
    bytes.reserve(static_cast<std::size_t>(size > 0 ? size : 0) + HTML_ENTITIES.size() + 8);
    bytes.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        throw std::runtime_error("Could not read file '" + path + "'.");
    }
    auto starts = [&](std::string_view bom) {
        return std::string_view(bytes).substr(0, bom.size()) == bom;
    };
    if (starts(std::string_view("\xFF\xFE\0\0", 4)))
        return FromUnicode(std::string_view(bytes).substr(4), "UTF-32LE");
    if (starts(std::string_view("\0\0\xFE\xFF", 4)))
        return FromUnicode(std::string_view(bytes).substr(4), "UTF-32BE");
    if (starts("\xFF\xFE")) return FromUnicode(std::string_view(bytes).substr(2), "UTF-16LE");
    if (starts("\xFE\xFF")) return FromUnicode(std::string_view(bytes).substr(2), "UTF-16BE");
    if (starts("\xEF\xBB\xBF")) bytes.erase(0, 3);
    return bytes;
}

std::string AssembleSvdText(std::string text) {
    // In place: the file text was read with room for the declarations.
    const auto lineEnd = text.find('\n');
    std::size_t cut = lineEnd == std::string::npos ? text.size() : lineEnd;
    if (cut > 0 && text[cut - 1] == '\r') --cut;
    const std::size_t removed =
        lineEnd == std::string::npos ? text.size() - cut : lineEnd + 1 - cut;
    std::string inserted;
    inserted.reserve(HTML_ENTITIES.size() + 2);
    inserted.append("\n\n").append(HTML_ENTITIES);
    text.replace(cut, removed, inserted);
    text.append("\n\n");

    // Some vendors write the base address with an upper-case prefix, which the number rule
    // refuses everywhere else.
    static constexpr std::string_view kWrong = "<baseAddress>0X";
    // Searched by its rare last letter: a plain find stops at every "<" of the file.
    const std::size_t last = kWrong.size() - 1;
    for (auto at = text.find('X', last); at != std::string::npos; at = text.find('X', at + 1)) {
        if (text.compare(at - last, kWrong.size(), kWrong) == 0) text[at] = 'x';
    }
    return text;
}

int SvdFileLine(int assembledLine) {
    const int inserted = static_cast<int>(COUNT_OF_ENTITIES) + 1;
    return assembledLine > inserted ? assembledLine - inserted : assembledLine;
}

}  // namespace tessaly
