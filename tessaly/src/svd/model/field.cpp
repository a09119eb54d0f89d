/*
 * Converts the element texts of a bit field into numbers, kinds and normalized strings. Access,
 * read action and modified write values keep the raw text beside the kind derived from it, so both
 * must be set through the setter. Offset with width and msb with lsb are stored separately, and no
 * setter here converts one pair into the other.
 */
#include "svd/model/field.hpp"

#include <utility>
#include <vector>

#include "svd/model/access_tables.hpp"
#include "svd/model/number_parsing.hpp"
#include "svd/model/string_normalizator.hpp"

namespace tessaly {

void Field::m_modifiedWriteValues(const std::string& text) {
    m_s_modifiedWriteValues = text;
    m_e_modifiedWriteValues = text == "oneToClear" ? ModifiedWriteValuesType::OneToClear
                                                   : ModifiedWriteValuesType::Unknown;
}

void Field::m_readAction(const std::string& text) {
    m_s_readAction = text;
    ReadReadAction(text, m_e_readAction);
}

void Field::m_access(const std::string& text) {
    m_s_access = text;
    ReadAccess(text, m_e_access);
}

void Field::m_description(std::optional<std::string> text) {
    m_p_description = StringNormalizator::NormalizeDescString(std::move(text));
}

// With trimming off, " 4" still parses because the decimal path trims by itself, but " 0x4"
// throws: the leading space hides the prefix.
void Field::m_bitOffset(const std::string& text) { m_i_bitOffset = ParseSvdNumber32(text, false); }

void Field::m_bitWidth(const std::string& text) { m_i_bitWidth = ParseSvdNumber32(text, false); }

std::string Field::m_bitRange() const {
    // Uses msb and lsb only, so a field given just by offset and width reads "[0:0]".
    return "[" + std::to_string(m_i_msb) + ":" + std::to_string(m_i_lsb) + "]";
}

void Field::m_bitRange(const std::string& text) {
    const auto stripped = [](char c) {
        return c == '[' || c == ']' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
    };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && stripped(text[begin])) ++begin;
    while (end > begin && stripped(text[end - 1])) --end;
    // A range with nothing inside, like one without exactly one colon, leaves msb and lsb
    // unchanged, whereas a bad number in either part throws.
    if (begin == end) return;
    const std::string_view inner = std::string_view(text).substr(begin, end - begin);
    // Exactly two parts, "msb:lsb".
    const std::size_t colon = inner.find(':');
    if (colon == std::string_view::npos || inner.find(':', colon + 1) != std::string_view::npos) {
        return;
    }
    // Both parts are parsed before either is stored, so a throw cannot leave a mixed pair. "[7:4]"
    // sets msb 7 and lsb 4.
    const std::uint32_t msb = ParseDecimal32(inner.substr(0, colon));
    const std::uint32_t lsb = ParseDecimal32(inner.substr(colon + 1));
    m_i_msb = msb;
    m_i_lsb = lsb;
}

void Field::m_lsb(const std::string& text) { m_i_lsb = ParseSvdNumber32(text); }

void Field::m_msb(const std::string& text) { m_i_msb = ParseSvdNumber32(text); }

const std::string& Field::m_name() const {
    static const std::string unknown = "UNKN_MNEMO";
    return m_p_name ? *m_p_name : unknown;
}

void Field::m_name(std::optional<std::string> text) {
    m_p_name = StringNormalizator::Normalize(std::move(text), false);
}

void Field::m_derivated(const std::optional<std::string>& text) {
    m_p_derivated = StringNormalizator::Normalize(text, false);
}

void Field::m_dimIncrement(const std::string& text) { m_i_dimIncrement = ParseSvdNumber32(text); }

void Field::m_dim(const std::string& text) { m_i_dim = ParseSvdNumber32(text); }

}  // namespace tessaly
