/*
 * Judges single text values by plain character comparisons, without a schema validator or regular
 * expressions. The public predicates share a few small helpers for digits, letters and fixed word
 * lists. They hold no state, copy no text and report only true or false, so the caller decides
 * what a failure means.
 */
#include "convert/intermediate_checks.hpp"

#include <algorithm>
#include <initializer_list>

namespace tessaly {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool IsLetterOrUnderscore(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool AllDigits(std::string_view text) {
    // all_of is true for an empty range, so empty text has to be refused separately.
    return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

bool OneOf(std::string_view text, std::initializer_list<std::string_view> choices) {
    return std::find(choices.begin(), choices.end(), text) != choices.end();
}

}  // namespace

bool IsModuleIdentifier(std::string_view text) {
    // One pass of comparisons: find_first_of would search the three characters for each byte.
    return !text.empty() && std::none_of(text.begin(), text.end(),
                                         [](char c) { return c == ' ' || c == '\t' || c == '"'; });
}

bool IsTopIdentifier(std::string_view text) {
    if (text.empty() || !IsLetterOrUnderscore(text.front())) return false;
    // The emptiness test above makes begin() + 1 valid; a single letter leaves an empty range and
    // passes.
    return std::all_of(text.begin() + 1, text.end(),
                       [](char c) { return IsLetterOrUnderscore(c) || IsDigit(c); });
}

bool IsHexadecimal(std::string_view text) {
    // The length limits count the prefix: 3 is "0x" plus one digit, 18 is "0x" plus sixteen.
    // "0X1F" fails because the prefix is case-sensitive.
    if (text.size() < 3 || text.size() > 18 || text.substr(0, 2) != "0x") return false;
    return std::all_of(text.begin() + 2, text.end(), IsHexDigit);
}

bool IsNormalizedString(std::string_view) {
    // Tabs and line ends are replaced by blanks before the value is judged, so no text fails.
    return true;
}

bool IsNormalizedStringWithoutQuotes(std::string_view text) {
    return IsNormalizedString(text) && text.find('"') == std::string_view::npos;
}

bool IsUnsignedLong(std::string_view text) {
    // libxml2 takes neither a sign nor blanks around the digits here.
    if (!AllDigits(text)) return false;
    while (text.size() > 1 && text.front() == '0') text.remove_prefix(1);
    constexpr std::string_view kLargest = "18446744073709551615";
    // For digit texts of equal length, alphabetical order is numeric order, so no conversion that
    // could overflow is needed.
    return text.size() < kLargest.size() || (text.size() == kLargest.size() && text <= kLargest);
}

bool IsBitRange(std::string_view text) {
    const std::size_t colon = text.find(':');
    // Splitting at the first colon makes "7:0:1" fail, since "0:1" is not all digits. The two
    // numbers are not compared, so "0:7" passes.
    return colon != std::string_view::npos && AllDigits(text.substr(0, colon)) &&
           AllDigits(text.substr(colon + 1));
}

bool IsRegisterSize(std::string_view text) { return OneOf(text, {"1", "2", "3", "4", "8"}); }

bool IsSliceAccess(std::string_view text) {
    return OneOf(text, {"hidden", "read-only", "write-only", "read-write"});
}

bool IsFieldAccess(std::string_view text) {
    return OneOf(text, {"Normal", "W_Special", "RW_Special", "R_Hidden", "RW_EventFld"});
}

bool IsRGAccess(std::string_view text) { return OneOf(text, {"Other", "Read_Only"}); }

}  // namespace tessaly
