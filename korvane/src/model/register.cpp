/*
 * Converts a register's offset and size between text and stored numbers and compares two
 * registers; the parsers throw before anything is assigned, so bad text leaves the old value.
 */
#include <limits>

#include "korvane/registers.hpp"
#include "model/text_conversions.hpp"
#include "model/unordered_match.hpp"

namespace korvane {

std::string Register::offset() const { return model::FormatHex(mOffset); }

void Register::setOffset(std::string_view text) {
    mOffset = model::ParseHexAfterPrefix(text, "offset");
}

std::string Register::size() const { return std::to_string(mSize); }

void Register::setSize(std::string_view text) {
    // The parser refuses anything above the 32-bit maximum, which makes the narrowing cast
    // lossless.
    mSize = static_cast<std::uint32_t>(
        model::ParseDecimal(text, std::numeric_limits<std::uint32_t>::max(), "size"));
}

bool Register::CompareWith(const Register& other) const {
    return mOffset == other.mOffset && mSize == other.mSize && ShortName == other.ShortName &&
           mLongName == other.mLongName && model::MatchOptionalLists(Fields, other.Fields);
}

}  // namespace korvane
