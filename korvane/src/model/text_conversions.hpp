#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvane::model {

/// Reads the text after the first two characters ("0x") as hexadecimal, blanks around it
/// allowed; throws QuarlinXMLException "Invalid <what> '<text>'" otherwise.
std::uint64_t ParseHexAfterPrefix(std::string_view text, std::string_view what);
/// Reads a decimal number (blanks around it and a leading "+" allowed) that must fit in
/// `max`; throws QuarlinXMLException "Invalid <what> '<text>'" otherwise.
std::uint64_t ParseDecimal(std::string_view text, std::uint64_t max, std::string_view what);
/// "0x" and upper-case hexadecimal digits without leading zeros.
std::string FormatHex(std::uint64_t value);
/// `text` with every `from` replaced by `to`; absent stays absent.
std::optional<std::string> ReplaceChar(std::optional<std::string> text, char from, char to);
/// Removes every `removed` character from `text` where it stands.
void RemoveCharIn(std::optional<std::string>& text, char removed);

}  // namespace korvane::model
