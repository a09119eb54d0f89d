/*
 * Scans an SVD text once into a table of start tags, then answers questions about an element's
 * name, line and column from it. The constructor first records where the lines start, then maps
 * the parser's line count where it differs, and last walks the markup while a stack of open
 * element numbers supplies the parents. Name and ColumnOfTag still read the text, so they belong
 * before ReleaseText; Line, Column and LineOfParserLine work after it too.
 */
#include "svd/read/source_outline.hpp"

#include <algorithm>

#include "svd/read/svd_text.hpp"

namespace tessaly {

namespace {

// The slash counts as an end, so "<size/>" yields the name "size".
bool NameEnds(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>';
}

}  // namespace

SourceOutline::SourceOutline(std::string text) : m_text(std::move(text)) {
    const std::string_view t(m_text);
    m_lineStarts.push_back(0);
    for (std::size_t at = t.find('\n'); at != std::string_view::npos; at = t.find('\n', at + 1)) {
        // A line starts one byte after its line feed: "a\nb" gives the starts 0 and 2. Offsets are
        // held in 32 bits, so the text must stay below 4 GiB.
        m_lineStarts.push_back(static_cast<std::uint32_t>(at + 1));
    }
    if (HasLoneCarriageReturn(t)) {
        // The parser's lines start after each line feed and after each lone carriage return.
        for (std::size_t at = 0; at < t.size(); ++at) {
            // A carriage return with a line feed after it is not an end by itself; the pair ends
            // one line, at its line feed.
            const bool ends =
                t[at] == '\n' || (t[at] == '\r' && (at + 1 == t.size() || t[at + 1] != '\n'));
            if (!ends) continue;
            const auto lf = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), at + 1);
            m_parserLines.push_back(static_cast<std::uint32_t>(lf - m_lineStarts.begin()));
        }
    }
    // Tags come in ascending order, so the line only ever moves on.
    std::size_t line = 1;
    auto lineOf = [&](std::size_t offset) {
        while (line < m_lineStarts.size() && m_lineStarts[line] <= offset) ++line;
        return static_cast<std::uint32_t>(line);
    };
    // The column is counted on from the previous tag when it stands on the same line.
    std::size_t columnFrom = 0;
    std::uint32_t columnThere = 1;
    // Relies on lineOf having been called for the same offset, since it reads the shared line.
    // Counting on from the last tag keeps a file written on one long line from being recounted for
    // each tag.
    auto columnOf = [&](std::size_t offset) {
        const std::size_t start = m_lineStarts[line - 1];
        if (columnFrom < start) {
            columnFrom = start;
            columnThere = 1;
        }
        for (; columnFrom < offset; ++columnFrom) {
            // UTF-8 continuation bytes belong to the character before them.
            if ((static_cast<unsigned char>(t[columnFrom]) & 0xC0) != 0x80) ++columnThere;
        }
        return columnThere;
    };
    // Markup that is never closed takes the scan to the end of the text, which ends the outer
    // loop.
    auto skipTo = [&](std::size_t from, std::string_view end) {
        const std::size_t at = t.find(end, from);
        return at == std::string_view::npos ? t.size() : at + end.size();
    };
    std::vector<std::uint32_t> open;
    std::size_t at = 0;
    while ((at = t.find('<', at)) != std::string_view::npos) {
        // The byte after "<" tells the kind of markup; most are start tags.
        const char kind = at + 1 < t.size() ? t[at + 1] : '\0';
        if (kind == '!') {
            if (t.compare(at, 4, "<!--") == 0) {
                at = skipTo(at + 4, "-->");
            } else if (t.compare(at, 9, "<![CDATA[") == 0) {
                at = skipTo(at + 9, "]]>");
            } else {
                // A declaration; one with an internal subset ends at "]" followed by ">".
                const std::size_t gt = t.find('>', at);
                const std::size_t bracket = t.find('[', at);
                // In "<!DOCTYPE device [<!ENTITY a "b">]>" the first ">" belongs to the entity, so
                // a "[" before it sends the search past "]" first.
                at = bracket < gt ? skipTo(t.find(']', bracket), ">") : skipTo(at, ">");
            }
        } else if (kind == '?') {
            at = skipTo(at + 2, "?>");
        } else if (kind == '/') {
            // Closes the innermost open element without comparing names, so the parents are right
            // only for properly nested tags.
            if (!open.empty()) open.pop_back();
            const std::size_t gt = t.find('>', at + 2);
            at = gt == std::string_view::npos ? t.size() : gt + 1;
        } else {
            const auto number = static_cast<std::uint32_t>(m_elements.size() + 1);
            const std::uint32_t tagLine = lineOf(at);
            m_elements.push_back({static_cast<std::uint32_t>(at), tagLine, columnOf(at),
                                  open.empty() ? 0u : open.back()});
            // The tag ends at the first ">" outside quoted attribute values.
            std::size_t end = at + 1;
            // Holds the quote character that opened the current value, so the ">" in a="x>y" does
            // not end the tag.
            char quote = 0;
            for (; end < t.size(); ++end) {
                const char c = t[end];
                if (quote != 0) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            // A self-closing tag has no end tag to pop it; pushed here, it would become the parent
            // of its next siblings.
            if (end < t.size() && t[end - 1] != '/') open.push_back(number);
            at = end;
        }
    }
}

std::string_view SourceOutline::Name(std::uint32_t number) const {
    if (number == 0 || number > Count()) return {};
    const std::string_view t(m_text);
    const std::size_t begin = At(number).offset + 1;
    std::size_t end = begin;
    while (end < t.size() && !NameEnds(t[end])) ++end;
    return t.substr(begin, end - begin);
}

std::uint32_t SourceOutline::Line(std::uint32_t number) const {
    return number == 0 || number > Count() ? 1 : At(number).line;
}

std::uint32_t SourceOutline::Column(std::uint32_t number) const {
    return number == 0 || number > Count() ? 1 : At(number).column;
}

std::uint32_t SourceOutline::LineOfParserLine(std::uint32_t parserLine) const {
    if (m_parserLines.empty() || parserLine < 2) return parserLine;
    // Lines past the end (the parser's own additions) stay on the last line.
    return m_parserLines[std::min<std::size_t>(parserLine - 2, m_parserLines.size() - 1)];
}

void SourceOutline::ReleaseText() {
    // Swapping with an empty temporary gives the memory back, which clear() need not do.
    std::string().swap(m_text);
    std::vector<std::uint32_t>().swap(m_lineStarts);
}

std::uint32_t SourceOutline::ColumnAt(std::size_t offset) const {
    const auto it = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), offset);
    // The step back is valid because the first line start is 0, which no offset precedes.
    const std::size_t start = *(it - 1);
    std::uint32_t column = 1;
    for (std::size_t i = start; i < offset; ++i) {
        // UTF-8 continuation bytes belong to the character before them.
        if ((static_cast<unsigned char>(m_text[i]) & 0xC0) != 0x80) ++column;
    }
    return column;
}

std::uint32_t SourceOutline::ColumnOfTag(std::uint32_t line, std::string_view name) const {
    if (line == 0 || line > m_lineStarts.size() || m_text.empty()) return 0;
    const std::string_view t(m_text);
    const std::size_t start = m_lineStarts[line - 1];
    const std::size_t end = line < m_lineStarts.size() ? m_lineStarts[line] : t.size();
    const std::string_view row = t.substr(start, end - start);
    for (std::size_t at = row.find('<'); at != std::string_view::npos; at = row.find('<', at + 1)) {
        const std::string_view tag = row.substr(at + 1);
        if (name.empty() && !tag.empty() && tag[0] != '/' && tag[0] != '!' && tag[0] != '?') {
            return ColumnAt(start + at);
        }
        // The byte after the name must end it, so a search for "dim" passes over "<dimIndex>".
        if (!name.empty() && tag.substr(0, name.size()) == name &&
            (tag.size() == name.size() || NameEnds(tag[name.size()]))) {
            return ColumnAt(start + at);
        }
    }
    return 0;
}

}  // namespace tessaly
