/*
 * Turns the attribute texts of a register field into numbers and enum kinds, and compares fields
 * with each other. The access setters keep the raw text beside the kind derived from it, so both
 * stay readable. A range text passes through FindRange, which locates its two digit runs, and then
 * through model::ParseDecimal; range() writes the stored pair back as text.
 */
#include "korvane/field.hpp"

#include <array>
#include <limits>

#include "korvane/exception.hpp"
#include "model/text_conversions.hpp"
#include "model/unordered_match.hpp"
#include "text/trim.hpp"

namespace korvane {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The first "<digits>:<digits>" in the text, as its two digit runs; false when there is none.
bool FindRange(std::string_view text, std::string_view& upper, std::string_view& lower) {
    // Tries one colon after another, so a colon without a digit on both sides is passed over: in
    // "a:b 7:0" the match is 7 and 0.
    for (std::size_t colon = text.find(':'); colon != std::string_view::npos;
         colon = text.find(':', colon + 1)) {
        if (colon == 0 || colon + 1 >= text.size() || !IsDigit(text[colon - 1]) ||
            !IsDigit(text[colon + 1])) {
            continue;
        }
        // Widens from the colon both ways to take whole digit runs. In "[31:16]" the colon is at
        // 3, begin stops at 1 and end at 6, which gives "31" and "16".
        std::size_t begin = colon - 1;
        while (begin > 0 && IsDigit(text[begin - 1])) --begin;
        std::size_t end = colon + 1;
        while (end < text.size() && IsDigit(text[end])) ++end;
        upper = text.substr(begin, colon - begin);
        lower = text.substr(colon + 1, end - colon - 1);
        return true;
    }
    return false;
}

}  // namespace

Field::Field() = default;

void Field::setLongName(std::optional<std::string> text) {
    // Taken over first and cleaned where it stands: no further moves of the text.
    mLongName = std::move(text);
    model::RemoveCharIn(mLongName, '$');
}

std::string Field::range() const {
    return std::to_string(mUpperRange) + ":" + std::to_string(mLowerRange);
}

void Field::setRange(std::string_view text) {
    std::string_view upperText;
    std::string_view lowerText;
    if (!FindRange(text, upperText, lowerText)) {
        throw QuarlinXMLException("Invalid range '" + std::string(text) + "'");
    }
    constexpr auto kMax = std::numeric_limits<std::uint16_t>::max();
    std::uint64_t upper = 0;
    std::uint64_t lower = 0;
    try {
        upper = model::ParseDecimal(upperText, kMax, "range");
        lower = model::ParseDecimal(lowerText, kMax, "range");
    } catch (const QuarlinXMLException&) {
        throw QuarlinXMLException("Invalid range '" + std::string(text) + "'");
    }
    // Stored only after both numbers have parsed, so a failed call leaves the old range in place.
    // Their order is not checked here: "0:7" is kept with upper 0 and lower 7.
    mUpperRange = static_cast<std::uint16_t>(upper);
    mLowerRange = static_cast<std::uint16_t>(lower);
}

void Field::setMAccess(std::optional<std::string> text) {
    static constexpr std::array<std::pair<std::string_view, AccessType>, 5> kKinds{{
        {"Normal", AccessType::Normal},
        {"W_Special", AccessType::W_Special},
        {"RW_Special", AccessType::RW_Special},
        {"R_Hidden", AccessType::R_Hidden},
        {"RW_EventFld", AccessType::RW_EventFld},
    }};
    // Absent or unlisted text ends as Normal; the raw text is still kept.
    mEAccess = AccessType::Normal;
    if (text) {
        const std::string_view trimmed = TrimXmlWhiteSpace(*text);
        for (const auto& [name, kind] : kKinds) {
            if (trimmed == name) mEAccess = kind;
        }
    }
    // The move must come last, because the kind is read through a view into this text.
    mSAccess = std::move(text);
}

void Field::setMRGAccess(std::optional<std::string> text) {
    mERGAccess = text && TrimXmlWhiteSpace(*text) == "Read_Only" ? RGAccessType::Read_Only
                                                                 : RGAccessType::Other;
    mSRGAccess = std::move(text);
}

// Matches the exact text without trimming, unlike the two access setters.
void Field::setMModifiedWriteValues(std::optional<std::string> text) {
    mEModifiedWriteValues = text && *text == "oneToClear" ? ModifiedWriteValuesType::OneToClear
                                                          : ModifiedWriteValuesType::Unknown;
    mSModifiedWriteValues = std::move(text);
}

// Looks at the upper bit only, so 7:4 and 7:0 compare as 0 although CompareWith tells them apart.
int Field::CompareTo(const Field& other) const {
    return mUpperRange < other.mUpperRange ? -1 : (mUpperRange > other.mUpperRange ? 1 : 0);
}

bool Field::CompareWith(const Field& other) const {
    // The numbers first: fields of one register mostly differ in their bits already.
    return mUpperRange == other.mUpperRange && mLowerRange == other.mLowerRange &&
           mEAccess == other.mEAccess && mERGAccess == other.mERGAccess &&
           ShortName == other.ShortName && mLongName == other.mLongName &&
           mSAccess == other.mSAccess && mSRGAccess == other.mSRGAccess &&
           mSModifiedWriteValues == other.mSModifiedWriteValues &&
           model::MatchOptionalLists(Values, other.Values);
}

}  // namespace korvane
