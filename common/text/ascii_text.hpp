#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korvane {

/// Whether every byte of `text` is 7-bit ASCII.
bool IsAscii(std::string_view text);
/// Appends ToAscii7 of `utf8` to `out` in one pass, each tab made `tabWidth` blanks (kept as
/// it is for 0).
void AppendAscii7(std::string& out, std::string_view utf8, std::size_t tabWidth);
/// The text as written to every output file: ASCII stays, each other character (a UTF-8
/// sequence, or a malformed byte) becomes one "?".
std::string ToAscii7(std::string_view utf8);

/// A text as it can stand inside one written line: every tab becomes four blanks, as the
/// dual writer writes it, and every line break (line feed or carriage return) one blank.
std::string ToLineText(std::string_view text);
/// Appends ToLineText(text) to `out`.
void AppendLineText(std::string& out, std::string_view text);
/// Whether ToLineText(text) is `text` itself: true at least when no byte is as low as a
/// carriage return.
bool IsLineTextAsItIs(std::string_view text);

/// A name as it can stand between the double quotes of one output line: ToLineText and
/// ToAscii7, with every double quote made a blank.
std::string ToQuotedLineText(std::string_view utf8);

}  // namespace korvane
