#pragma once

#include <string>
#include <string_view>

namespace korvane {

/// The text as written to every output file: ASCII stays, each other character (a UTF-8
/// sequence, or a malformed byte) becomes one "?".
std::string ToAscii7(std::string_view utf8);

}  // namespace korvane
