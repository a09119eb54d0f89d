/*
 * Converts element texts of a peripheral into normalized strings and numbers. Name and derivedFrom
 * go through the same normalizer call, so a reference keeps the same form as the name it points
 * to. The base address is the one number read over 64 bits.
 */
#include "svd/model/peripheral.hpp"

#include "svd/model/number_parsing.hpp"
#include "svd/model/string_normalizator.hpp"

namespace tessaly {

void Peripheral::m_description(const std::optional<std::string>& text) {
    m_p_description = StringNormalizator::NormalizeDescString(text);
}

std::string Peripheral::m_name() const { return m_p_name.value_or("UNKN_MNEMO"); }

void Peripheral::m_name(const std::optional<std::string>& text) {
    m_p_name = StringNormalizator::Normalize(text, true);
}

void Peripheral::m_groupName(const std::optional<std::string>& text) {
    m_p_groupName = StringNormalizator::NormalizeGroupName(text);
}

std::string Peripheral::m_baseaddr() const { return ToHexText(m_i_baseaddr); }

void Peripheral::m_baseaddr(const std::string& text) {
    m_i_baseaddr = ParseSvdNumber64(text);
    // Set only after parsing succeeded; it tells a given address of 0 from an absent one.
    m_i_baseaddrSet = true;
}

void Peripheral::m_derivated(const std::optional<std::string>& text) {
    m_p_derivated = StringNormalizator::Normalize(text, true);
}

void Peripheral::m_size(const std::string& text) { m_i_size = ParseSvdNumber32(text); }

void Peripheral::m_dim(const std::string& text) { m_i_dim = ParseSvdNumber32(text); }

void Peripheral::m_dimIncrement(const std::string& text) {
    m_i_dimIncrement = ParseSvdNumber32(text);
}

}  // namespace tessaly
