#include "svd/stages/outline_on_demand.hpp"

#include <utility>

namespace tessaly {

void OutlineOnDemand::Keep(const std::string& text) {
    m_made.reset();
    m_text.reset();
    m_released = false;
    if (m_given == nullptr) m_text = text;
}

void OutlineOnDemand::ReleaseText() {
    m_released = true;
    if (m_made) m_made->ReleaseText();
}

const SourceOutline* OutlineOnDemand::Get() const {
    if (m_given != nullptr) return m_given;
    if (!m_made && m_text) {
        m_made = std::make_unique<SourceOutline>(std::move(*m_text));
        m_text.reset();
        if (m_released) m_made->ReleaseText();
    }
    return m_made.get();
}

}  // namespace tessaly
