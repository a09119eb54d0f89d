#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvane/export.hpp"
#include "korvane/register_fields.hpp"

namespace korvane {

/// One register of a slice (element `Register`).
class KORVANE_API Register {
public:
    /// A register at offset 0 with size 0 and no fields.
    Register() = default;
    /// Deep copy.
    Register(const Register&) = default;
    /// Deep copy.
    Register& operator=(const Register&) = default;
    /// Moves all members.
    Register(Register&&) noexcept = default;
    /// Moves all members.
    Register& operator=(Register&&) noexcept = default;

    /// The stored long name.
    const std::optional<std::string>& LongName() const { return mLongName; }
    /// Stores `text` unchanged.
    void setLongName(std::optional<std::string> text) { mLongName = std::move(text); }
    /// "0x" and the offset in upper-case hexadecimal without leading zeros.
    std::string offset() const;
    /// Reads the hexadecimal text after the leading "0x"; throws QuarlinXMLException otherwise.
    void setOffset(std::string_view text);
    /// The size in bytes, decimal.
    std::string size() const;
    /// Reads `text` as a decimal 32-bit unsigned number; throws QuarlinXMLException otherwise.
    void setSize(std::string_view text);

    /// Equal name, long name, offset and size, and field lists equal in any order.
    bool CompareWith(const Register& other) const;
    /// Whether `other` may be written as a repetition of this register: equal name stems of
    /// the names and of the long names, equal sizes and equal fields in any order.
    bool compareWithForRepeat(const Register& other) const;
    /// True when `ShortName` contains "[".
    bool CanUseIncrement() const;

    std::optional<std::string> ShortName;
    /// Absent when the register has no `Fields` element.
    std::optional<RegisterFields> Fields;
    std::optional<std::string> mLongName;
    std::uint64_t mOffset = 0;
    std::uint32_t mSize = 0;
};

/// The registers of a slice (element `Registers`).
class KORVANE_API Registers {
public:
    /// Registers in document order.
    std::vector<Register> Items;
};

}  // namespace korvane
