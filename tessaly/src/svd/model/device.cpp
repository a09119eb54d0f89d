/*
 * Turns element texts of the SVD root into stored fields: name and description pass through the
 * string normalizer, width and size become 32-bit numbers or throw std::invalid_argument.
 */
#include "svd/model/device.hpp"

#include "svd/model/number_parsing.hpp"
#include "svd/model/string_normalizator.hpp"

namespace tessaly {

void device::m_name(const std::optional<std::string>& text) {
    m_p_partnum = StringNormalizator::Normalize(text, false);
}

void device::m_description(const std::optional<std::string>& text) {
    m_p_description = StringNormalizator::NormalizeDescString(text);
}

void device::m_width(const std::string& text) { m_i_width = ParseSvdNumber32(text); }

void device::m_size(const std::string& text) { m_i_size = ParseSvdNumber32(text); }

}  // namespace tessaly
