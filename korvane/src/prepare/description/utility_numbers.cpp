/*
 * Reads a number in one of several hardware-style notations. ToNumber recognises the notation by
 * its marker, strips that marker and passes the remaining digits with their base to ReadDigits,
 * which rejects anything malformed or too large.
 */
#include <limits>
#include <optional>

#include "prepare/description/plain_text.hpp"
#include "prepare/description/utility.hpp"

namespace korvane {
namespace {

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Larger than every base used here, so the caller's range test rejects the character.
    return 99;
}

// Strict reading: optional "+", for base 16 an optional "0x"/"0X", then at least one digit of
// the base and nothing else; the value must fit 64 bits.
std::optional<std::uint64_t> ReadDigits(std::string_view text, unsigned base) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (base == 16 && text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
    }
    // Reached with nothing left for "", "+" or "0x", none of which is a number.
    if (text.empty()) return std::nullopt;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (const char c : text) {
        const int digit = DigitValue(c);
        if (digit >= static_cast<int>(base)) return std::nullopt;
        // Tests before multiplying, since unsigned overflow would wrap unnoticed. In base 10,
        // 1844674407370955161 may be followed by 5 but not by 6, which would exceed the 64-bit
        // maximum.
        if (value > (kMax - static_cast<unsigned>(digit)) / base) return std::nullopt;
        value = value * base + static_cast<unsigned>(digit);
    }
    return value;
}

std::string WithoutChar(std::string_view text, char drop) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c != drop) out.push_back(c);
    }
    return out;
}

}  // namespace

std::int64_t Utility::ToNumber(std::string_view str) {
    const std::string_view text = TrimWhiteSpace(str);
    const auto has = [&](std::string_view what) { return text.find(what) != text.npos; };
    std::string digits;
    unsigned base = 10;
    // The order of these tests matters. "0x" goes first, and "h" precedes "b" because b is also a
    // hex digit: "ABh" is 171, not a binary number. Blanks inside the "0x" form are dropped, so
    // "0x1F 00" reads as 0x1F00.
    if (has("0x")) {
        digits = WithoutChar(text, ' ');
        base = 16;
    } else if (has("'h")) {
        // The width before the quote is ignored: "8'hFF" gives 255.
        digits = text.substr(text.find("'h") + 2);
        base = 16;
    } else if (has("h")) {
        digits = text.substr(0, text.size() - 1);
        base = 16;
    } else if (has("'b")) {
        digits = text.substr(text.find("'b") + 2);
        base = 2;
    } else if (has("b") && text.back() == 'b') {
        digits = text.substr(0, text.size() - 1);
        base = 2;
    } else if (has("b") && text.front() == 'b') {
        digits = text.substr(1);
        base = 2;
    } else if (has("_")) {
        // An underscore alone marks a binary number: "10_10" gives 10, whereas "1010" without one
        // is read as decimal.
        digits = WithoutChar(text, '_');
        base = 2;
    } else {
        digits = text;
    }
    const std::optional<std::uint64_t> value = ReadDigits(digits, base);
    // Same bits as the unsigned value; all ones comes out as -1, which callers read as "none".
    return value ? static_cast<std::int64_t>(*value) : -1;
}

}  // namespace korvane
