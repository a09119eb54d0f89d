/*
 * Converts between numbers and hexadecimal digits: a whole value to text, and one character back
 * to its value.
 */
#include "text/number_text.hpp"

namespace korvane {

std::string UpperHexDigits(std::uint64_t value, std::size_t minimumDigits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string digits;
    // Testing after the first digit gives "0" for zero; 0x1F puts F down first, then 1 before it.
    do {
        digits.insert(digits.begin(), kDigits[value & 0xFU]);
        value >>= 4;
    } while (value != 0);
    if (digits.size() < minimumDigits) digits.insert(0, minimumDigits - digits.size(), '0');
    return digits;
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace korvane
