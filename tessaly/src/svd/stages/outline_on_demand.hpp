#pragma once

#include <memory>
#include <optional>
#include <string>

#include "svd/read/source_outline.hpp"

namespace tessaly {

/// The outline of the file being converted, made from its text only when a record is first
/// placed: most files give none, and the scan costs as much as a good part of the reading.
class OutlineOnDemand {
public:
    /// Places by `outline`, which must outlive this object, instead of one of its own.
    void Use(const SourceOutline* outline) { m_given = outline; }
    /// Keeps a copy of `text`, the file as read, to make the outline from, unless one was given;
    /// forgets any made before.
    void Keep(const std::string& text);
    /// The file's text is no longer needed for tag columns: an outline made from now on drops
    /// its text at once, as one made earlier does now.
    void ReleaseText();
    /// The outline given or made; null when neither Use nor Keep provided one.
    const SourceOutline* Get() const;

private:
    const SourceOutline* m_given = nullptr;
    mutable std::optional<std::string> m_text;
    mutable std::unique_ptr<SourceOutline> m_made;
    bool m_released = false;
};

}  // namespace tessaly
