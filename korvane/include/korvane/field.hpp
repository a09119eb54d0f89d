#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvane/export.hpp"
#include "korvane/field_values.hpp"
#include "korvane/settings.hpp"

namespace korvane {

class DoubleStreamWriter;

/// One bit field of a register (element `Field`).
class KORVANE_API Field {
public:
    /// Kind selected by the `Access` text.
    enum class AccessType : std::int32_t {
        Normal = 0,
        W_Special = 1,
        RW_Special = 2,
        R_Hidden = 3,
        RW_EventFld = 4
    };
    /// Kind selected by the `RGAccess` text.
    enum class RGAccessType : std::int32_t { Other = 0, Read_Only = 1 };
    /// Kind selected by the `modifiedWriteValues` text.
    enum class ModifiedWriteValuesType : std::int32_t { Unknown = 0, OneToClear = 1 };

    /// A field with the defaults; prepares the shared range pattern on first use.
    Field();
    /// Deep copy, compiled values included.
    Field(const Field&) = default;
    /// Deep copy, compiled values included.
    Field& operator=(const Field&) = default;
    /// Moves all members.
    Field(Field&&) noexcept = default;
    /// Moves all members.
    Field& operator=(Field&&) noexcept = default;

    /// The stored long name.
    const std::optional<std::string>& LongName() const { return mLongName; }
    /// Stores `text` with every "$" removed.
    void setLongName(std::optional<std::string> text);

    /// Upper bit, ":", lower bit, in decimal.
    std::string range() const;
    /// Takes the first "<digits>:<digits>" in `text`; throws QuarlinXMLException when there is
    /// none or a bit number exceeds 65535.
    void setRange(std::string_view text);

    /// The stored `Access` text.
    const std::optional<std::string>& mAccess() const { return mSAccess; }
    /// Stores `text` and selects the kind whose name equals the trimmed text (else Normal).
    void setMAccess(std::optional<std::string> text);
    /// The stored `RGAccess` text.
    const std::optional<std::string>& mRGAccess() const { return mSRGAccess; }
    /// Stores `text`; the trimmed text "Read_Only" selects Read_Only, anything else Other.
    void setMRGAccess(std::optional<std::string> text);
    /// The stored `modifiedWriteValues` text.
    const std::optional<std::string>& mModifiedWriteValues() const { return mSModifiedWriteValues; }
    /// Stores `text`; exactly "oneToClear" selects OneToClear, anything else Unknown.
    void setMModifiedWriteValues(std::optional<std::string> text);

    /// -1, 0 or 1 as this field's upper bit is below, equal to or above `other`'s.
    int CompareTo(const Field& other) const;
    /// Equal names, range, access texts and kinds, and value lists equal in any order.
    bool CompareWith(const Field& other) const;

    /// Writes the field's line (and, in the PH stream, its marker comment) at the writer's
    /// indentation; `size_postfix` is the register's size postfix (".long"), `register_size`
    /// its size in bytes.
    void Write(const QuarlinXMLCompilationSettings& settings, DoubleStreamWriter& wr,
               const std::string& size_postfix, std::uint32_t register_size) const;

    std::optional<std::string> ShortName;
    /// Absent when the field has no `Values` element.
    std::optional<FieldValues> Values;
    std::optional<std::string> mLongName;
    std::uint16_t mUpperRange = 0;
    std::uint16_t mLowerRange = 0;
    /// Compiled value texts; absent until compiled.
    std::optional<std::vector<std::string>> mValuesCompiled;
    /// Width in characters the compiled values need.
    std::int32_t mValuesMaxWidth = 0;
    AccessType mEAccess = AccessType::Normal;
    RGAccessType mERGAccess = RGAccessType::Other;
    ModifiedWriteValuesType mEModifiedWriteValues = ModifiedWriteValuesType::Unknown;

private:
    std::optional<std::string> mSAccess;
    std::optional<std::string> mSRGAccess;
    std::optional<std::string> mSModifiedWriteValues;
};

}  // namespace korvane
