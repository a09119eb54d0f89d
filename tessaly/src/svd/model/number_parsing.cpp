/*
 * Turns the number texts of an SVD file into unsigned values, and values back into hexadecimal
 * text. The parsers share ParseNumber, which picks the form by prefix and takes the largest
 * allowed result as `max`, so one routine serves both widths. Malformed or too large input ends in
 * Refuse, which quotes the caller's untrimmed text.
 */
#include "svd/model/number_parsing.hpp"

#include <cctype>
#include <limits>
#include <stdexcept>

#include "text/number_text.hpp"
#include "text/trim.hpp"

namespace tessaly {
namespace {

[[noreturn]] void Refuse(std::string_view text) {
    throw std::invalid_argument("The number '" + std::string(text) +
                                "' is not in a valid SVD number format.");
}

std::uint64_t ParseNumber(std::string_view original, bool trim, std::uint64_t max) {
    std::string_view text = trim ? korvane::TrimWhiteSpace(original) : original;
    // The format allows a plus sign in front of every form, not only the decimal one.
    if (text.size() > 1 && text.front() == '+' && (HasHexPrefix(text.substr(1)) || text[1] == '#'))
        text.remove_prefix(1);
    std::uint64_t value = 0;
    if (HasHexPrefix(text)) {
        // White space after the prefix is dropped even when `trim` is false, so "0x 1F" gives 31.
        std::string_view digits = korvane::TrimWhiteSpace(text.substr(2));
        if (digits.empty()) Refuse(original);
        for (char c : digits) {
            const int d = korvane::HexDigitValue(c);
            // Tests before the shift: with a 32-bit `max` the limit is 0x0FFFFFFF, which can still
            // take a digit, while 0x10000000 would need a ninth.
            if (d < 0 || value > (max >> 4)) Refuse(original);
            value = value * 16 + static_cast<std::uint64_t>(d);
        }
        return value;
    }
    if (text.substr(0, 1) == "#") {
        std::string_view digits = text.substr(1);
        // The digit limit stands in for an overflow check. It counts leading zeros and is also 32
        // for 64-bit parsing.
        if (digits.empty() || digits.size() > 32) Refuse(original);
        for (char c : digits) {
            if (c != '0' && c != '1') Refuse(original);
            value = value * 2 + static_cast<std::uint64_t>(c - '0');
        }
        return value;
    }
    text = korvane::TrimWhiteSpace(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) Refuse(original);
    for (char c : text) {
        if (c < '0' || c > '9') Refuse(original);
        const auto d = static_cast<std::uint64_t>(c - '0');
        // Rearranged so that the test itself cannot overflow: for `max` 4294967295 and value
        // 429496729, digit 5 passes and digit 6 is refused.
        if (value > (max - d) / 10) Refuse(original);
        value = value * 10 + d;
    }
    // A minus sign is accepted only for zero, so "-0" gives 0 and "-1" is refused.
    if (negative && value != 0) Refuse(original);
    return value;
}

}  // namespace

std::uint32_t ParseSvdNumber32(std::string_view text, bool trim) {
    return static_cast<std::uint32_t>(
        ParseNumber(text, trim, std::numeric_limits<std::uint32_t>::max()));
}

std::uint64_t ParseSvdNumber64(std::string_view text, bool trim) {
    return ParseNumber(text, trim, std::numeric_limits<std::uint64_t>::max());
}

std::uint32_t ParseDecimal32(std::string_view text) {
    std::string_view digits = korvane::TrimWhiteSpace(text);
    if (digits.substr(0, 1) == "#" || HasHexPrefix(digits)) Refuse(text);
    return ParseSvdNumber32(digits);
}

bool HasHexPrefix(std::string_view text) {
    return text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

std::string ToHexText(std::uint64_t value) { return "0x" + korvane::UpperHexDigits(value); }

}  // namespace tessaly
