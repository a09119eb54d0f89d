#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "svd/read/source_outline.hpp"

namespace tessaly {

/// The outline of the file being converted, made from its text only when a record is first
/// placed at an element: most files give none, and the scan costs as much as a good part of
/// the reading. Places by line (the validator's warnings) need only the line's own text.
class OutlineOnDemand {
public:
    /// Places by `outline`, which must outlive this object, instead of one of its own.
    void Use(const SourceOutline* outline) { m_given = outline; }
    /// Whether Use gave an outline, so that Keep keeps nothing.
    bool Given() const { return m_given != nullptr; }
    /// Keeps `text`, the file as read, to make the outline from, unless one was given; forgets
    /// any made before.
    void Keep(std::string text);
    /// The text kept by Keep, in place as long as this object is and until the outline is made
    /// after ReleaseText; empty when none is kept.
    std::string_view KeptText() const { return m_text ? std::string_view(*m_text) : ""; }
    /// The file's text is no longer needed for tag columns: an outline made from now on drops
    /// its text at once, as one made earlier does now.
    void ReleaseText();
    /// The outline given or made; null when neither Use nor Keep provided one.
    const SourceOutline* Get() const;

    /// As SourceOutline::LineOfParserLine; `parserLine` itself without an outline.
    std::uint32_t LineOfParserLine(std::uint32_t parserLine) const;
    /// As SourceOutline::ColumnOfTag; 0 without an outline.
    std::uint32_t ColumnOfTag(std::uint32_t line, std::string_view name) const;

private:
    // The outline given or made so far, without making one.
    const SourceOutline* Existing() const { return m_given != nullptr ? m_given : m_made.get(); }
    // The text of line `line` of the kept text, its line feed included; none when out of range.
    std::optional<std::string_view> LineText(std::uint32_t line) const;

    const SourceOutline* m_given = nullptr;
    // Held apart, so that views of it stay valid whatever its size.
    mutable std::unique_ptr<std::string> m_text;
    mutable std::unique_ptr<SourceOutline> m_made;
    // Where each line of the kept text starts, as far as places by line have needed; ends with
    // kNoMoreLines once the last line is found.
    mutable std::vector<std::size_t> m_lineStarts;
    static constexpr std::size_t kNoMoreLines = static_cast<std::size_t>(-1);
    mutable std::optional<bool> m_loneCarriageReturn;
    bool m_released = false;
};

}  // namespace tessaly
