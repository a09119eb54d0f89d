/*
 * Turns value lists in prose, such as "0 = Off, 1 = On", into sorted pairs of value and text, and
 * shortens comma lists that end in placeholders. Extraction decodes the segments between markers
 * from last to first, drops repeated values, and only then derives a length cap from the texts
 * that remain.
 */
#include <algorithm>
#include <array>
#include <string>

#include "prepare/description/plain_text.hpp"
#include "prepare/description/state_markers.hpp"
#include "prepare/description/utility.hpp"
#include "text/utf8_text.hpp"

namespace korvane {
namespace {

// Removes at most one trailing c, along with the white space on either side of it.
std::string_view WithoutTrailing(std::string_view text, char c) {
    text = TrimWhiteSpace(text);
    if (!text.empty() && text.back() == c) text = TrimWhiteSpace(text.substr(0, text.size() - 1));
    return text;
}

bool IsBinaryDigits(std::string_view text) {
    return text.find_first_not_of("01") == std::string_view::npos;
}

}  // namespace

bool Utility::DoesDescriptionContainStates(std::string_view str) {
    // A text too tangled for the matcher counts as plain prose.
    return HasTwoStateMarkersOnOneLine(str).value_or(false);
}

std::vector<Utility::State> Utility::ExtractStatesFromDescription(std::string_view str,
                                                                  std::int32_t field_width) {
    // Widths outside 1 to 64 would make the shift below undefined; 64 itself gets the all-ones
    // mask instead. Width 3 gives a maximum of 7.
    if (field_width < 1 || field_width > 64) return {};

    const std::optional<std::vector<std::size_t>> found = FindStateMarkerStarts(str);
    if (!found) return {};
    const std::vector<std::size_t>& starts = *found;

    const std::uint64_t maximum =
        field_width == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << field_width) - 1;
    std::vector<State> states;
    bool readAsBinary = false;
    // Going backwards puts the last-written state first, which the stable sort relies on when
    // values repeat.
    for (std::size_t k = starts.size(); k-- > 0;) {
        const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : str.size();
        const std::string_view segment = str.substr(starts[k], end - starts[k]);
        const std::size_t separator = segment.find_first_of(":=-");
        if (separator == std::string_view::npos) continue;  // the marker always holds one
        const std::string_view numberText = TrimWhiteSpace(segment.substr(0, separator));
        std::int64_t value = ToNumber(numberText);
        // Digits of 0 and 1 that exceed the field as a plain number must be binary, and so are
        // such numbers earlier in the text. In a 4-bit field, "10 = A, 100 = B" reads 100 as 4,
        // then 10 as 2.
        if (IsBinaryDigits(numberText) &&
            (readAsBinary || static_cast<std::uint64_t>(value) > maximum)) {
            value = ToNumber("0_" + std::string(numberText));
            readAsBinary = true;
        }
        // The -1 test matters for 64-bit fields, where -1 converts to exactly the maximum and
        // would pass the range check.
        if (value == -1 || static_cast<std::uint64_t>(value) > maximum) continue;

        const bool arrow = segment.find("=>") != std::string_view::npos;
        // An arrow takes two characters: "3 => Off." has its separator at 2, so the text starts at
        // 4 and becomes "Off".
        const std::size_t textStart = std::min(segment.size(), separator + (arrow ? 2 : 1));
        const std::string_view text =
            WithoutTrailing(WithoutTrailing(segment.substr(textStart), '.'), ';');
        if (text.empty()) continue;
        states.emplace_back(static_cast<std::uint64_t>(value), std::string(text));
    }

    std::stable_sort(states.begin(), states.end(),
                     [](const State& a, const State& b) { return a.first < b.first; });
    // After the stable sort the first of equal values is the one written last in the text.
    states.erase(std::unique(states.begin(), states.end(),
                             [](const State& a, const State& b) { return a.first == b.first; }),
                 states.end());

    std::size_t longest = 0;
    for (const State& state : states) longest = std::max(longest, CodePointCount(state.second));
    std::size_t otherSum = 0;
    std::size_t otherCount = 0;
    for (const State& state : states) {
        const std::size_t length = CodePointCount(state.second);
        if (length != longest) {
            otherSum += length;
            ++otherCount;
        }
    }
    std::size_t limit = max_choice_length;
    // One overlong text must not set the scale: lengths 5, 7 and 60 give 3 * 12 / 2 = 18, unless
    // max_choice_length is lower. If all lengths are equal, nothing is averaged and the division
    // is skipped.
    if (otherCount > 0) limit = std::min<std::size_t>(limit, 3 * otherSum / otherCount);

    for (State& state : states) {
        state.second =
            CutSentences(FirstSentence(state.second, false), static_cast<std::int32_t>(limit));
    }
    return states;
}

void Utility::ReplaceCommasWithPlaceholder(std::string& str) {
    ReplaceCommasWithPlaceholder(str, 0);
}

void Utility::ReplaceCommasWithPlaceholder(std::string& str, std::size_t from) {
    // Clamping keeps the unsigned subtraction in the loop from wrapping; text before from is never
    // removed.
    from = std::min(from, str.size());
    const std::string_view list = std::string_view(str).substr(from);
    if (list == "0," || list == "0,?") {
        str.replace(from, std::string::npos, "0,1");
        return;
    }
    bool removed = false;
    // Any run of trailing placeholders collapses to one: "0,1,?,?" becomes "0,1,?...".
    while (str.size() - from >= 2 && EndsWith(str, ",?")) {
        str.resize(str.size() - 2);
        removed = true;
    }
    if (removed) str += ",?...";
}

}  // namespace korvane
