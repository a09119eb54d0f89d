#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessaly {

/// Reads an SVD number: "0x" or "0X" hexadecimal, "#" binary, or unsigned decimal. `trim` removes
/// white space at both ends first. Throws std::invalid_argument for anything else.
std::uint32_t ParseSvdNumber32(std::string_view text, bool trim = true);

/// The same over 64 bits (base addresses).
std::uint64_t ParseSvdNumber64(std::string_view text, bool trim = true);

/// A plain decimal number with optional white space around it; throws std::invalid_argument.
std::uint32_t ParseDecimal32(std::string_view text);

/// Whether `text` starts with "0x" or "0X".
bool HasHexPrefix(std::string_view text);

/// "0x" followed by upper-case hexadecimal digits without leading zeros.
std::string ToHexText(std::uint64_t value);

}  // namespace tessaly
