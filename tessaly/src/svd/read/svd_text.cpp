#include "svd/read/svd_text.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "svd/read/svd_encoding.hpp"

namespace tessaly::resources {
extern const std::string_view html_entities;
}

namespace tessaly {

const std::string_view HTML_ENTITIES = resources::html_entities;
const std::size_t COUNT_OF_ENTITIES = static_cast<std::size_t>(
    std::count(resources::html_entities.begin(), resources::html_entities.end(), '\n'));

namespace {

// Counted in blocks short enough for a one-byte counter, which lets the compiler compare and
// add many bytes per step; a whole number of vector steps each, so no block ends in a
// byte-by-byte tail.
std::size_t CountLineFeeds(std::string_view text) {
    constexpr std::size_t kBlock = 240;
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); at += kBlock) {
        const std::size_t end = std::min(text.size(), at + kBlock);
        unsigned char inBlock = 0;
        for (std::size_t i = at; i < end; ++i) {
            inBlock += static_cast<unsigned char>(text[i] == '\n');
        }
        count += inBlock;
    }
    return count;
}

}  // namespace

// Most files hold no carriage return or one before every line feed: only those are looked at.
bool HasLoneCarriageReturn(std::string_view text) {
    for (std::size_t at = text.find('\r'); at != std::string_view::npos;
         at = text.find('\r', at + 1)) {
        if (at + 1 == text.size() || text[at + 1] != '\n') return true;
    }
    return false;
}

void MendLoneCarriageReturns(std::string& text) {
    if (!HasLoneCarriageReturn(text)) return;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\r' && (at + 1 == text.size() || text[at + 1] != '\n')) text[at] = '\n';
    }
}

namespace {

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The start of the root element: past white space, comments and processing instructions
// (the XML declaration among them). A document type declaration counts as the start too.
std::size_t RootElementStart(std::string_view text) {
    std::size_t at = 0;
    for (;;) {
        while (at < text.size() && IsXmlSpace(text[at])) ++at;
        std::string_view end;
        if (text.compare(at, 2, "<?") == 0) {
            end = "?>";
        } else if (text.compare(at, 4, "<!--") == 0) {
            end = "-->";
        } else {
            return at;
        }
        const std::size_t close = text.find(end, at + 2);
        if (close == std::string_view::npos) return text.size();
        at = close + end.size();
    }
}

// The lines of HTML_ENTITIES, and which of them declares which entity.
struct EntityLines {
    std::vector<std::string_view> lines;  // each with its line feed
    std::vector<bool> declaresEntity;
    std::unordered_map<std::string_view, std::size_t> lineOf;
};

const EntityLines& HtmlEntityLines() {
    static const EntityLines table = [] {
        constexpr std::string_view kDeclaration = "<!ENTITY ";
        EntityLines built;
        for (std::size_t at = 0; at < HTML_ENTITIES.size();) {
            const std::size_t end = std::min(HTML_ENTITIES.find('\n', at), HTML_ENTITIES.size());
            const std::string_view line = HTML_ENTITIES.substr(at, end + 1 - at);
            const std::size_t name = line.find(kDeclaration);
            built.declaresEntity.push_back(name != std::string_view::npos);
            if (name != std::string_view::npos) {
                const std::size_t first = name + kDeclaration.size();
                built.lineOf.emplace(line.substr(first, line.find(' ', first) - first),
                                     built.lines.size());
            }
            built.lines.push_back(line);
            at = end + 1;
        }
        return built;
    }();
    return table;
}

bool IsAsciiLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string EntityDeclarationsFor(std::string_view text) {
    // Each declaration puts a name in the parser's dictionary; with all of them it grows and
    // then hashes every element name of the file more slowly. Files mostly refer to none.
    const EntityLines& table = HtmlEntityLines();
    std::vector<bool> used(table.lines.size(), false);
    for (std::size_t at = text.find('&'); at != std::string_view::npos;
         at = text.find('&', at + 1)) {
        std::size_t end = at + 1;
        while (end < text.size() && IsAsciiLetterOrDigit(text[end])) ++end;
        if (end == at + 1 || end == text.size() || text[end] != ';') continue;
        const auto found = table.lineOf.find(text.substr(at + 1, end - at - 1));
        if (found != table.lineOf.end()) used[found->second] = true;
    }
    std::string declarations;
    declarations.reserve(HTML_ENTITIES.size());
    for (std::size_t i = 0; i < table.lines.size(); ++i) {
        if (table.declaresEntity[i] && !used[i]) {
            declarations += '\n';
        } else {
            declarations += table.lines[i];
        }
    }
    return declarations;
}

std::string ReadSvdFileText(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    // Checked before opening: opening a FIFO waits for a writer, a device never ends.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
        !std::filesystem::is_directory(status)) {
        throw std::runtime_error("Could not read file '" + path + "': it is not a regular file.");
    }
    if (std::filesystem::is_directory(status)) {
        throw std::runtime_error("Could not read file '" + path + "': it is a directory.");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("Could not find file '" + path + "'.");
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    std::string bytes;
    // Room for the text that AssembleSvdText inserts, so it needs no second copy.
    bytes.reserve(static_cast<std::size_t>(size > 0 ? size : 0) + HTML_ENTITIES.size() + 256);
    bytes.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        throw std::runtime_error("Could not read file '" + path + "'.");
    }
    return DecodeSvdBytes(std::move(bytes), path);
}

int SvdLineMap::FileLine(int assembledLine) const {
    // The root element's line is split: its head keeps the number, then come one line feed
    // and the declarations, then the line's rest.
    const int inserted = static_cast<int>(COUNT_OF_ENTITIES) + 1;
    if (assembledLine <= m_rootLine) return assembledLine;
    if (assembledLine <= m_rootLine + inserted) return m_rootLine;
    return std::min(assembledLine - inserted, std::max(m_lastLine, m_rootLine));
}

SvdAssembly PlanSvdAssembly(std::string_view text) {
    const std::size_t root = RootElementStart(text);
    const std::size_t lineStart = text.rfind('\n', root == 0 ? 0 : root - 1);
    const std::size_t head = lineStart == std::string::npos || root == 0 ? 0 : lineStart + 1;
    const int rootLine = 1 + static_cast<int>(CountLineFeeds(text.substr(0, head)));
    const int lastLine = 1 + static_cast<int>(CountLineFeeds(text));
    // The parser counts columns in characters, so UTF-8 continuation bytes take no blank.
    const auto columns = static_cast<std::size_t>(
        std::count_if(text.begin() + head, text.begin() + root,
                      [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));

    const std::string declarations = EntityDeclarationsFor(text);
    SvdAssembly assembly;
    assembly.root = root;
    assembly.inserted.reserve(declarations.size() + 1 + columns);
    assembly.inserted.append("\n").append(declarations).append(columns, ' ');
    assembly.lines = SvdLineMap(rootLine, lastLine);
    return assembly;
}

SvdInput SvdAssembly::Input(std::string_view fileText) const {
    return SvdInput({fileText.substr(0, root), inserted, fileText.substr(root), "\n\n"});
}

AssembledSvdText AssembleSvdText(std::string text) {
    const SvdAssembly assembly = PlanSvdAssembly(text);
    // In place: the file text was read with room for the declarations.
    text.insert(assembly.root, assembly.inserted);
    text.append("\n\n");
    return {std::move(text), assembly.lines};
}

std::size_t SvdInput::size() const {
    std::size_t size = 0;
    for (const std::string_view part : m_parts) size += part.size();
    return size;
}

std::string_view SvdInput::Piece(std::size_t offset, std::size_t length,
                                 std::string& scratch) const {
    std::size_t start = 0;
    std::size_t part = 0;
    while (part < m_parts.size() && offset >= start + m_parts[part].size()) {
        start += m_parts[part].size();
        ++part;
    }
    if (part == m_parts.size()) return {};
    const std::size_t within = offset - start;
    if (within + length <= m_parts[part].size()) return m_parts[part].substr(within, length);
    scratch.clear();
    for (std::size_t from = within; part < m_parts.size() && scratch.size() < length; ++part) {
        scratch.append(m_parts[part].substr(from, length - scratch.size()));
        from = 0;
    }
    return scratch;
}

}  // namespace tessaly
