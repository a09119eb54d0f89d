/*
 * Writes the low bits of a number as binary text: 5 at width 4 gives "0101", and higher bits are
 * dropped.
 */
#include "convert/binary_text.hpp"

namespace tessaly {

std::string ConvertIntToBinaryString(unsigned long long value, int width) {
    std::string digits(static_cast<std::size_t>(width > 0 ? width : 0), '0');
    // Shifting a 64-bit value by 64 or more is undefined, so wider texts just keep leading zeros.
    for (int i = 0; i < width && i < 64; ++i) {
        if ((value >> i) & 1ull) digits[static_cast<std::size_t>(width - 1 - i)] = '1';
    }
    return digits;
}

}  // namespace tessaly
