#pragma once

#include <cstdint>
#include <string>

namespace korvane {

/// The distance of `address` from `start` (not below it) as the repeat commands write it:
/// "0x" and upper-case hexadecimal with at least a quarter of the length of `address`'s own
/// "0x..." text in digits, so 0x120 from 0x100 gives "0x20" and 0x100 from 0x100 "0x00".
std::string RepeatOffsetText(std::uint64_t address, std::uint64_t start);

}  // namespace korvane
