/*
 * Splits a name by regular expression into a stem ending in a letter or underscore and the digits
 * at its end: "ADC_12" gives "ADC_" and "12". Each pattern is compiled on first use and kept for
 * later calls.
 */
#include "output/name_parts.hpp"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>

namespace korvane {
namespace {

using MatchData = std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)>;

pcre2_code* compile(const char* pattern) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    return pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, 0, &error,
                         &offset, nullptr);
}

// The whole match of `code` in `text`, or empty when there is none.
std::string firstMatch(const pcre2_code* code, std::string_view text) {
    MatchData data(pcre2_match_data_create_from_pattern(code, nullptr), &pcre2_match_data_free);
    const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0,
                               data.get(), nullptr);
    // A matching error is treated like no match: both give an empty string.
    if (rc < 0) return {};
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
    return std::string(text.substr(ovector[0], ovector[1] - ovector[0]));
}

}  // namespace

std::string NameStem(std::string_view name) {
    // Greedy, so digits before the last letter stay: "GPIO2A" is kept whole, and "12" gives
    // nothing.
    static const pcre2_code* const stem = compile("^.*[A-Za-z_]");
    return firstMatch(stem, name);
}

std::string TrailingNumber(std::string_view name) {
    // Only digits at the very end count, so "GPIO2A" gives nothing.
    static const pcre2_code* const number = compile("\\d+$");
    return firstMatch(number, name);
}

}  // namespace korvane
