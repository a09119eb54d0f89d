#pragma once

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

/// HTML_ENTITIES with the declaration of each entity that `text` does not refer to left out;
/// an empty line stands in its place, so the declarations keep their line count.
std::string EntityDeclarationsFor(std::string_view text);

/// Places "\n", the entity declarations for `fileText` (EntityDeclarationsFor) and as many blanks
/// as the root element's line holds before it directly in front of the root element, so the root
/// element and everything after it keep their columns, and appends "\n\n". `fileText` must be
/// well-formed up to its root element.
AssembledSvdText AssembleSvdText(std::string fileText);

}  // namespace tessaly
