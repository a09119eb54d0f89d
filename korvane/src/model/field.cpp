#include "korvane/field.hpp"

#include <array>
#include <limits>

#include "korvane/exception.hpp"
#include "model/text_conversions.hpp"
#include "model/unordered_match.hpp"
#include "pattern/compiled_pattern.hpp"
#include "text/trim.hpp"

namespace korvane {

namespace {

// mRangeRegex: created once, when the first Field is constructed.
const CompiledPattern& RangeRegex() {
    static const CompiledPattern mRangeRegex("([0-9]+)[:]([0-9]+)");
    return mRangeRegex;
}

}  // namespace

Field::Field() { RangeRegex(); }

void Field::setLongName(std::optional<std::string> text) {
    mLongName = model::RemoveChar(std::move(text), '$');
}

std::string Field::range() const {
    return std::to_string(mUpperRange) + ":" + std::to_string(mLowerRange);
}

void Field::setRange(std::string_view text) {
    std::array<MatchSpan, 3> groups;
    if (RangeRegex().Find(text, 0, groups) != MatchStatus::Matched) {
        throw QuarlinXMLException("Invalid range '" + std::string(text) + "'");
    }
    const auto group = [&](int i) {
        return text.substr(groups[i].begin, groups[i].end - groups[i].begin);
    };
    constexpr auto kMax = std::numeric_limits<std::uint16_t>::max();
    std::uint64_t upper = 0;
    std::uint64_t lower = 0;
    try {
        upper = model::ParseDecimal(group(1), kMax, "range");
        lower = model::ParseDecimal(group(2), kMax, "range");
    } catch (const QuarlinXMLException&) {
        throw QuarlinXMLException("Invalid range '" + std::string(text) + "'");
    }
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
    mEAccess = AccessType::Normal;
    if (text) {
        const std::string_view trimmed = TrimXmlWhiteSpace(*text);
        for (const auto& [name, kind] : kKinds) {
            if (trimmed == name) mEAccess = kind;
        }
    }
    mSAccess = std::move(text);
}

void Field::setMRGAccess(std::optional<std::string> text) {
    mERGAccess = text && TrimXmlWhiteSpace(*text) == "Read_Only" ? RGAccessType::Read_Only
                                                                 : RGAccessType::Other;
    mSRGAccess = std::move(text);
}

void Field::setMModifiedWriteValues(std::optional<std::string> text) {
    mEModifiedWriteValues = text && *text == "oneToClear" ? ModifiedWriteValuesType::OneToClear
                                                          : ModifiedWriteValuesType::Unknown;
    mSModifiedWriteValues = std::move(text);
}

int Field::CompareTo(const Field& other) const {
    return mUpperRange < other.mUpperRange ? -1 : (mUpperRange > other.mUpperRange ? 1 : 0);
}

bool Field::CompareWith(const Field& other) const {
    return ShortName == other.ShortName && mLongName == other.mLongName &&
           mUpperRange == other.mUpperRange && mLowerRange == other.mLowerRange &&
           mSAccess == other.mSAccess && mEAccess == other.mEAccess &&
           mSRGAccess == other.mSRGAccess && mERGAccess == other.mERGAccess &&
           mSModifiedWriteValues == other.mSModifiedWriteValues &&
           model::MatchOptionalLists(Values, other.Values);
}

}  // namespace korvane
