#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessaly {

/// One named value of a bit field ("enumeratedValue").
class EnumeratedValue {
public:
    /// The number that marks a value that is not a plain number.
    static constexpr std::uint32_t kNotANumber = 42424242;

    EnumeratedValue() = default;
    /// An entry set through its properties.
    EnumeratedValue(const std::optional<std::string>& name,
                    const std::optional<std::string>& description, const std::string& value);
    /// An entry with the name and description of `other` and the value `value`.
    EnumeratedValue(const EnumeratedValue& other, const std::string& value);
    EnumeratedValue(const EnumeratedValue&) = default;
    EnumeratedValue(EnumeratedValue&&) = default;
    EnumeratedValue& operator=(const EnumeratedValue&) = default;
    EnumeratedValue& operator=(EnumeratedValue&&) = default;

    /// Element "description"; reads "UNKN_DESC" if absent.
    const std::string& mDescription() const;
    void mDescription(std::optional<std::string> text);
    /// Element "value"; reads the value text.
    const std::optional<std::string>& mValue() const { return mSValue; }
    /// Parses "0x", "#", "0b" or decimal; "#"/"0b" with don't-care digits keep the digits.
    void mValue(const std::string& text);
    /// Element "name"; reads "UNKN_MNEMO" if absent.
    const std::string& mName() const;
    void mName(std::optional<std::string> text);

    /// Element "isDefault": "true" or "1" makes the entry name every value of its field that
    /// no other entry names.
    void mIsDefault(const std::string& text);

    /// True when the value text holds "x" or "X".
    bool CheckDontCareBits() const;
    /// Every 0/1 substitution of the don't-care digits, in ascending binary order.
    static std::vector<std::string> ResolveDontCareBits(const std::string& text);
    static std::vector<std::string> ResolveDontCareBits(std::vector<std::string> texts);
    /// `mIValue` when a value text is present, else kNotANumber.
    std::uint32_t GetIntValue() const;
    /// Orders by number, then by name.
    int CompareTo(const EnumeratedValue& other) const;

    std::uint32_t mIValue = 0;
    std::optional<std::string> mSValue;
    std::optional<std::string> mPName;
    std::optional<std::string> mPDescription;
    /// Position of the element among the document's elements, from 1.
    std::uint32_t mISourceElement = 0;
    bool mIsDefaultValue = false;
};

}  // namespace tessaly
