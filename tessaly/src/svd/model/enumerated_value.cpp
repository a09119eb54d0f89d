/*
 * Holds one named value of a bit field as a number with its text, and expands patterns with
 * don't-care digits into plain ones. The mValue setter fills both: a plain number is stored with
 * its decimal text, a pattern as its bare digits with kNotANumber. CheckDontCareBits recognises a
 * pattern by that pair, and ResolveDontCareBits lists the digit strings it covers. Those strings
 * have no prefix when they come from the stored text, so "#" or "0b" must go in front before
 * mValue reads them, or "10" becomes ten.
 */
#include "svd/model/enumerated_value.hpp"

#include <stdexcept>
#include <utility>

#include "svd/model/number_parsing.hpp"
#include "svd/model/string_normalizator.hpp"
#include "text/trim.hpp"

namespace tessaly {
namespace {

bool HasDontCare(std::string_view text) { return text.find_first_of("xX") != std::string::npos; }

// Binary digits after "#" or "0b"; don't-care digits keep the text and mark the number.
void ReadBinary(EnumeratedValue& entry, const std::string& original, std::string_view rest) {
    bool plain = !rest.empty() && rest.size() <= 32;
    bool dontCare = !rest.empty();
    for (char c : rest) {
        if (c != '0' && c != '1') plain = false;
        if (c != '0' && c != '1' && c != 'x' && c != 'X') dontCare = false;
    }
    if (plain) {
        // ParseSvdNumber32 knows no "0b" form, so both prefixes are passed on as "#": "0b101" is
        // read as "#101" and stored as 5 with the text "5".
        entry.mIValue = ParseSvdNumber32("#" + std::string(rest));
        entry.mSValue = std::to_string(entry.mIValue);
    } else if (dontCare && HasDontCare(rest) && rest.size() <= 32) {
        entry.mSValue = std::string(rest);
        entry.mIValue = EnumeratedValue::kNotANumber;
    } else {
        // Reached for no digits, more than 32 digits or any other character. Nothing has been
        // assigned yet, so the entry keeps its earlier value.
        throw std::invalid_argument("The value '" + original +
                                    "' is not in a valid SVD value format.");
    }
}

}  // namespace

EnumeratedValue::EnumeratedValue(const std::optional<std::string>& name,
                                 const std::optional<std::string>& description,
                                 const std::string& value) {
    mName(name);
    mDescription(description);
    mValue(value);
}

EnumeratedValue::EnumeratedValue(const EnumeratedValue& other, const std::string& value) {
    // Passes the stored optional and not mName(), so an absent name stays absent instead of
    // becoming the placeholder text. The source position and the default flag are not taken over.
    mName(other.mPName);
    mDescription(other.mPDescription);
    mValue(value);
}

const std::string& EnumeratedValue::mDescription() const {
    // Static because the getter returns a reference, which must outlive the call.
    static const std::string unknown = "UNKN_DESC";
    return mPDescription ? *mPDescription : unknown;
}

void EnumeratedValue::mDescription(std::optional<std::string> text) {
    mPDescription = StringNormalizator::NormalizeDescString(std::move(text));
}

void EnumeratedValue::mIsDefault(const std::string& text) {
    const std::string_view trimmed = korvane::TrimXmlWhiteSpace(text);
    // The comparison is case-sensitive, and any other text sets the flag back to false.
    mIsDefaultValue = trimmed == "true" || trimmed == "1";
}

void EnumeratedValue::mValue(const std::string& text) {
    const std::string_view trimmed = korvane::TrimXmlWhiteSpace(text);
    if (HasHexPrefix(trimmed)) {
        mIValue = ParseSvdNumber32(trimmed);
        mSValue = std::to_string(mIValue);
    } else if (trimmed.substr(0, 1) == "#") {
        ReadBinary(*this, text, trimmed.substr(1));
    } else if (trimmed.substr(0, 2) == "0b") {
        ReadBinary(*this, text, trimmed.substr(2));
    } else {
        mIValue = ParseSvdNumber32(trimmed);
        mSValue = std::to_string(mIValue);
    }
}

const std::string& EnumeratedValue::mName() const {
    static const std::string unknown = "UNKN_MNEMO";
    return mPName ? *mPName : unknown;
}

void EnumeratedValue::mName(std::optional<std::string> text) {
    mPName = StringNormalizator::NormalizeEnumString(std::move(text));
}

bool EnumeratedValue::CheckDontCareBits() const {
    // Only a pattern of don't-care digits leaves the number unset; most values need no search.
    return mSValue && mIValue == kNotANumber && HasDontCare(*mSValue);
}

std::vector<std::string> EnumeratedValue::ResolveDontCareBits(const std::string& text) {
    return ResolveDontCareBits(std::vector<std::string>{text});
}

// Each pass replaces one digit per text, so n don't-care digits give 2^n texts. "x1x" becomes
// "01x", "11x", then "010", "011", "110", "111", and a last pass that finds none returns the list.
// Texts without such digits keep their place.
std::vector<std::string> EnumeratedValue::ResolveDontCareBits(std::vector<std::string> texts) {
    // Substituting the leftmost don't-care digit first keeps the result in ascending order.
    for (;;) {
        bool any = false;
        std::vector<std::string> next;
        next.reserve(texts.size() * 2);
        for (const std::string& text : texts) {
            const auto at = text.find_first_of("xX");
            if (at == std::string::npos) {
                next.push_back(text);
                continue;
            }
            any = true;
            std::string zero = text;
            zero[at] = '0';
            std::string one = text;
            one[at] = '1';
            next.push_back(std::move(zero));
            next.push_back(std::move(one));
        }
        if (!any) return texts;
        texts = std::move(next);
    }
}

// An entry that was never given a value still has mIValue 0; testing the text keeps it from
// passing for a real zero.
std::uint32_t EnumeratedValue::GetIntValue() const { return mSValue ? mIValue : kNotANumber; }

int EnumeratedValue::CompareTo(const EnumeratedValue& other) const {
    const std::uint32_t mine = GetIntValue();
    const std::uint32_t theirs = other.GetIntValue();
    // Compared and not subtracted, since an unsigned difference would wrap. Patterns and entries
    // without a value share kNotANumber, so among themselves the name decides.
    if (mine != theirs) return mine < theirs ? -1 : 1;
    return mName().compare(other.mName());
}

}  // namespace tessaly
