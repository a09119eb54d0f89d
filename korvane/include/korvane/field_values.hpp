#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvane/export.hpp"

namespace korvane {

/// One named value of a bit field (an `Entry` of `Values`).
class KORVANE_API FieldValuesEntry {
public:
    /// An entry with value 0 and no description.
    FieldValuesEntry() = default;
    /// Copies description and value.
    FieldValuesEntry(const FieldValuesEntry&) = default;
    /// Copies description and value.
    FieldValuesEntry& operator=(const FieldValuesEntry&) = default;

    /// The stored description.
    const std::optional<std::string>& Description() const { return mDescription; }
    /// Stores `text` with every "$" removed.
    void setDescription(std::optional<std::string> text);
    /// The value in decimal.
    std::string Value() const;
    /// Reads `text` as decimal; throws QuarlinXMLException when it is no 32-bit unsigned number.
    void setValue(std::string_view text);

    /// -1, 0 or 1 as this value is below, equal to or above `other`'s.
    int CompareTo(const FieldValuesEntry& other) const;
    /// Equal value and equal description.
    bool CompareWith(const FieldValuesEntry& other) const;

    std::optional<std::string> mDescription;
    std::uint32_t mValue = 0;
};

/// The named values of a bit field (element `Values`).
class KORVANE_API FieldValues {
public:
    /// Entries in document order.
    std::vector<FieldValuesEntry> Items;
};

}  // namespace korvane
