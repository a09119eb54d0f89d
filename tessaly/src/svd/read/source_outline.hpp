#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly {

/// Where every element of an SVD file starts: its start tags in document order, so that the
/// element number the reader counted while binding leads back to the file's line and column.
class SourceOutline {
public:
    struct Element {
        std::uint32_t offset;  // byte offset of the "<"
        std::uint32_t line;    // from 1, lines counted by line feeds
        std::uint32_t column;  // from 1, in characters
        std::uint32_t parent;  // element number of the parent, 0 for the root
    };

    /// Scans the SVD file's text (UTF-8) for its start tags; comments, CDATA sections,
    /// processing instructions and the document type declaration hold none.
    explicit SourceOutline(std::string text);

    /// Number of elements found.
    std::uint32_t Count() const { return static_cast<std::uint32_t>(m_elements.size()); }
    /// The element with number `number` (from 1); must be in range.
    const Element& At(std::uint32_t number) const { return m_elements[number - 1]; }
    /// The name in the start tag of element `number`.
    std::string_view Name(std::uint32_t number) const;
    /// Line of element `number`; 1 when the number is unknown.
    std::uint32_t Line(std::uint32_t number) const;
    /// Column in characters, from 1, of element `number`'s "<"; 1 when the number is unknown.
    std::uint32_t Column(std::uint32_t number) const;
    /// The column of the first start tag named `name` (any name when empty) on line `line`, or
    /// 0 when none is there (or the text is released).
    std::uint32_t ColumnOfTag(std::uint32_t line, std::string_view name) const;
    /// The line, counted by line feeds, of line `parserLine` as the XML parser counts them: it
    /// ends a line at a lone carriage return too.
    std::uint32_t LineOfParserLine(std::uint32_t parserLine) const;

    const std::string& Text() const { return m_text; }
    /// Frees the text; numbers, lines and columns stay.
    void ReleaseText();

private:
    std::uint32_t ColumnAt(std::size_t offset) const;

    std::string m_text;
    std::vector<Element> m_elements;
    std::vector<std::uint32_t> m_lineStarts;
    // Per parser line from 2, the line-feed line it starts on; empty when the file holds no
    // lone carriage return, so both counts agree.
    std::vector<std::uint32_t> m_parserLines;
};

}  // namespace tessaly
