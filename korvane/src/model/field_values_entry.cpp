/*
 * Holds one numbered value of a field with its description; the value is read from decimal text
 * and kept as a 32-bit number.
 */
#include <limits>

#include "korvane/field_values.hpp"
#include "model/text_conversions.hpp"

namespace korvane {

void FieldValuesEntry::setDescription(std::optional<std::string> text) {
    // Taken over first and cleaned where it stands: no further moves of the text.
    mDescription = std::move(text);
    model::RemoveCharIn(mDescription, '$');
}

std::string FieldValuesEntry::Value() const { return std::to_string(mValue); }

void FieldValuesEntry::setValue(std::string_view text) {
    mValue = static_cast<std::uint32_t>(
        model::ParseDecimal(text, std::numeric_limits<std::uint32_t>::max(), "value"));
}

// Equal values tie even when the descriptions differ, which CompareWith does notice. Comparing
// instead of subtracting avoids unsigned wrap-around.
int FieldValuesEntry::CompareTo(const FieldValuesEntry& other) const {
    return mValue < other.mValue ? -1 : (mValue > other.mValue ? 1 : 0);
}

bool FieldValuesEntry::CompareWith(const FieldValuesEntry& other) const {
    return mValue == other.mValue && mDescription == other.mDescription;
}

}  // namespace korvane
