/*
 * Turns number text into integers and back, and edits single characters in optional texts. Both
 * parsers trim blanks, build the value digit by digit with an overflow test ahead of each step,
 * and report failures through one helper that quotes the untrimmed input.
 */
#include "model/text_conversions.hpp"

#include <algorithm>
#include <limits>

#include "korvane/exception.hpp"
#include "text/number_text.hpp"
#include "text/trim.hpp"

namespace korvane::model {

namespace {

[[noreturn]] void Invalid(std::string_view text, std::string_view what) {
    throw QuarlinXMLException("Invalid " + std::string(what) + " '" + std::string(text) + "'");
}

}  // namespace

std::uint64_t ParseHexAfterPrefix(std::string_view text, std::string_view what) {
    // For shorter text substr(2) could throw std::out_of_range instead of the model's own error.
    if (text.size() < 2) Invalid(text, what);
    const std::string_view digits = TrimXmlWhiteSpace(text.substr(2));
    if (digits.empty()) Invalid(text, what);
    std::uint64_t value = 0;
    for (char c : digits) {
        const int digit = HexDigitValue(c);
        // Above this limit the shift would drop set bits: sixteen significant digits fit, a
        // seventeenth is refused, and leading zeros do not count.
        if (digit < 0 || value > (std::numeric_limits<std::uint64_t>::max() >> 4)) {
            Invalid(text, what);
        }
        value = (value << 4) | static_cast<std::uint64_t>(digit);
    }
    return value;
}

std::uint64_t ParseDecimal(std::string_view text, std::uint64_t max, std::string_view what) {
    std::string_view digits = TrimXmlWhiteSpace(text);
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) Invalid(text, what);
    std::uint64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') Invalid(text, what);
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, so nothing wraps. With max 4294967295 and value 429496729, a
        // next digit 5 passes (limit 429496729) and 6 is refused (limit 429496728).
        if (value > (max - digit) / 10) Invalid(text, what);
        value = value * 10 + digit;
    }
    // "-0" is a valid unsigned number; any other negative one is not.
    if (negative && value != 0) Invalid(text, what);
    return value;
}

std::string FormatHex(std::uint64_t value) { return "0x" + UpperHexDigits(value); }

std::optional<std::string> ReplaceChar(std::optional<std::string> text, char from, char to) {
    if (text) std::replace(text->begin(), text->end(), from, to);
    return text;
}

void RemoveCharIn(std::optional<std::string>& text, char removed) {
    // Rarely present: a search reads the text, an erase would also write all of it.
    if (text && text->find(removed) != std::string::npos) std::erase(*text, removed);
}

}  // namespace korvane::model
