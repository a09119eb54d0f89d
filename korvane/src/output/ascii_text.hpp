#pragma once

#include <string>
#include <string_view>

namespace korvane {

/// The text as written to every output file: ASCII stays, each other character (a UTF-8
/// sequence, or a malformed byte) becomes one "?".
std::string ToAscii7(std::string_view utf8);

/// A name as it can stand between the double quotes of one output line: ToAscii7, with every
/// tab, line break and double quote made a blank, as descriptions are.
std::string ToQuotedLineText(std::string_view utf8);

}  // namespace korvane
