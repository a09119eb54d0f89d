/*
 * Stores block name and derivedFrom reference through the same normalizer call, so equal texts
 * stay equal; a block without a name reads as "UNKN_MNEMO".
 */
#include "svd/model/enumerated_values.hpp"

#include "svd/model/string_normalizator.hpp"

namespace tessaly {

void EnumeratedValues::m_derivated(const std::optional<std::string>& text) {
    m_p_derivated = StringNormalizator::Normalize(text, false);
}

std::string EnumeratedValues::m_name() const { return m_p_name.value_or("UNKN_MNEMO"); }

void EnumeratedValues::m_name(const std::optional<std::string>& text) {
    m_p_name = StringNormalizator::Normalize(text, false);
}

}  // namespace tessaly
