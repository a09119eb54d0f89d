#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tessaly {

/// The entity declarations placed before every SVD file.
extern const std::string_view HTML_ENTITIES;
/// The number of line feeds in HTML_ENTITIES.
extern const std::size_t COUNT_OF_ENTITIES;

/// The SVD file as UTF-8 text (see DecodeSvdBytes), its line ends as they are. Throws
/// std::runtime_error when it cannot be read or decoded.
std::string ReadSvdFileText(const std::string& path);

/// Makes every lone carriage return a line feed. The parser reads a lone carriage return as a
/// line end but counts lines by line feeds: so mended, its line numbers in the library's
/// messages are those they have always been (SourceOutline::LineOfParserLine leads back to
/// the file's lines counted by line feeds).
void MendLoneCarriageReturns(std::string& text);

/// Whether the text holds a carriage return that no line feed follows.
bool HasLoneCarriageReturn(std::string_view text);

/// Leads from a line of the assembled text back to the SVD file's own line.
class SvdLineMap {
public:
    /// The map for declarations inserted on the file's line `rootLine`, before its root element,
    /// in a file whose last line is `lastLine`.
    explicit SvdLineMap(int rootLine = 1, int lastLine = 1)
        : m_rootLine(rootLine), m_lastLine(lastLine) {}

    /// The SVD file's own line number of a line of the assembled text; the line breaks added
    /// at the end count as the file's last line.
    int FileLine(int assembledLine) const;

private:
    int m_rootLine;
    int m_lastLine;
};

/// The text that is parsed, and the way back to the file's lines.
struct AssembledSvdText {
    std::string text;
    SvdLineMap lines;
};

/// A text that lies in up to four stretches read one after another, as the parser reads the
/// assembled text without it being copied into one.
class SvdInput {
public:
    SvdInput(std::string_view whole) : m_parts{whole, {}, {}, {}} {}
    SvdInput(const std::string& whole) : SvdInput(std::string_view(whole)) {}
    SvdInput(std::string&&) = delete;
    explicit SvdInput(std::array<std::string_view, 4> parts) : m_parts(parts) {}

    std::size_t size() const;
    /// The `length` bytes from `offset` (fewer at the end): a view into the stretch that holds
    /// them all, else a copy in `scratch`.
    std::string_view Piece(std::size_t offset, std::size_t length, std::string& scratch) const;

private:
    std::array<std::string_view, 4> m_parts;
};

/// What AssembleSvdText puts into a file's text, and where, with the file's text left as it is.
struct SvdAssembly {
    /// Where the inserted text goes: the root element's start.
    std::size_t root = 0;
    std::string inserted;
    SvdLineMap lines;

    /// The assembled text of `fileText`, which must be the text this assembly was made for.
    SvdInput Input(std::string_view fileText) const;
};

/// HTML_ENTITIES with the declaration of each entity that `text` does not refer to left out;
/// an empty line stands in its place, so the declarations keep their line count.
std::string EntityDeclarationsFor(std::string_view text);

/// Places "\n", the entity declarations for `fileText` (EntityDeclarationsFor) and as many blanks
/// as the root element's line holds before it directly in front of the root element, so the root
/// element and everything after it keep their columns, and appends "\n\n". `fileText` must be
/// well-formed up to its root element.
AssembledSvdText AssembleSvdText(std::string fileText);
/// The same assembly, as what goes where; the file's text is neither changed nor copied.
SvdAssembly PlanSvdAssembly(std::string_view fileText);

}  // namespace tessaly
