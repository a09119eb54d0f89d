#include "svd/stages/outline_on_demand.hpp"

#include <utility>

#include "svd/read/svd_text.hpp"

namespace tessaly {

void OutlineOnDemand::Keep(std::string text) {
    m_made.reset();
    m_text.reset();
    m_lineStarts.clear();
    m_loneCarriageReturn.reset();
    m_released = false;
    if (m_given == nullptr) m_text = std::make_unique<std::string>(std::move(text));
}

void OutlineOnDemand::ReleaseText() {
    m_released = true;
    if (m_made) {
        m_made->ReleaseText();
        m_text.reset();
    }
}

const SourceOutline* OutlineOnDemand::Get() const {
    if (const SourceOutline* existing = Existing()) return existing;
    if (m_text) {
        // Until the text is released it may still be read where it is kept.
        m_made = std::make_unique<SourceOutline>(m_released ? std::move(*m_text)
                                                            : std::string(*m_text));
        std::vector<std::size_t>().swap(m_lineStarts);
        if (m_released) {
            m_text.reset();
            m_made->ReleaseText();
        }
    }
    return m_made.get();
}

std::uint32_t OutlineOnDemand::LineOfParserLine(std::uint32_t parserLine) const {
    if (const SourceOutline* existing = Existing()) return existing->LineOfParserLine(parserLine);
    if (!m_text) return parserLine;
    // Without a lone carriage return both counts agree.
    if (!m_loneCarriageReturn) m_loneCarriageReturn = HasLoneCarriageReturn(*m_text);
    return *m_loneCarriageReturn ? Get()->LineOfParserLine(parserLine) : parserLine;
}

std::uint32_t OutlineOnDemand::ColumnOfTag(std::uint32_t line, std::string_view name) const {
    if (const SourceOutline* existing = Existing()) return existing->ColumnOfTag(line, name);
    if (!m_text || m_released) return 0;
    // The outline of the line alone finds the tag where the file's would.
    const std::optional<std::string_view> row = LineText(line);
    return row ? SourceOutline(std::string(*row)).ColumnOfTag(1, name) : 0;
}

std::optional<std::string_view> OutlineOnDemand::LineText(std::uint32_t line) const {
    const std::string_view text(*m_text);
    if (m_lineStarts.empty()) m_lineStarts.push_back(0);
    // Lines are found only as far as asked: a file's warnings are mostly near its top and
    // come in order.
    while (m_lineStarts.size() <= line && m_lineStarts.back() != kNoMoreLines) {
        const std::size_t at = text.find('\n', m_lineStarts.back());
        if (at == std::string_view::npos) {
            m_lineStarts.push_back(kNoMoreLines);
        } else {
            m_lineStarts.push_back(at + 1);
        }
    }
    // The mark of the text's end counts as no line.
    const std::size_t lines = m_lineStarts.size() - (m_lineStarts.back() == kNoMoreLines ? 1 : 0);
    if (line == 0 || line > lines) return std::nullopt;
    const std::size_t start = m_lineStarts[line - 1];
    const std::size_t end = line < lines ? m_lineStarts[line] : text.size();
    return text.substr(start, end - start);
}

}  // namespace tessaly
