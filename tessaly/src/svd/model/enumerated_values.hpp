#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "svd/model/enumerated_value.hpp"

namespace tessaly {

/// One "enumeratedValues" block of a field. Its entry list is shared by blocks that derive
/// from it.
class EnumeratedValues {
public:
    EnumeratedValues() = default;

    /// Attribute "derivedFrom".
    const std::optional<std::string>& m_derivated() const { return m_p_derivated; }
    void m_derivated(const std::optional<std::string>& text);
    /// Element "name"; reads "UNKN_MNEMO" if absent.
    std::string m_name() const;
    void m_name(const std::optional<std::string>& text);

    /// Makes this block a copy of `base`: its entries, and its usage where this block gives none
    /// (a read and a write list stay told apart when either is derived).
    void TakeEntriesOf(const EnumeratedValues& base) {
        m_enumeratedValue = base.m_enumeratedValue;
        if (!m_usage) m_usage = base.m_usage;
    }

    std::shared_ptr<std::vector<EnumeratedValue>> m_enumeratedValue =
        std::make_shared<std::vector<EnumeratedValue>>();
    std::optional<std::string> m_p_derivated;
    std::optional<std::string> m_p_name;
    /// Element "usage", as read, for the checks.
    std::optional<std::string> m_usage;
    /// True while a derivedFrom path that the register list could not satisfy waits.
    bool m_b_pathPending = false;
    /// Position of the element among the document's elements, from 1.
    std::uint32_t m_i_sourceElement = 0;
};

}  // namespace tessaly
