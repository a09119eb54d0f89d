#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace korvane {

/// `value` in upper-case hexadecimal digits, without prefix, padded with "0" to at least
/// `minimumDigits` digits.
std::string UpperHexDigits(std::uint64_t value, std::size_t minimumDigits = 1);

/// The value of one hexadecimal digit (either case), or -1 for any other character.
int HexDigitValue(char c);

}  // namespace korvane
