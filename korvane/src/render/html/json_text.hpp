#pragma once

#include <string>
#include <string_view>

namespace korvane {

/// Appends `text` (UTF-8) as a quoted JSON string that stays 7-bit ASCII and may stand inside
/// an HTML script element: every character outside ASCII, every control character and "<",
/// ">" and "&" are written as \u escapes; a byte that is not UTF-8 becomes U+FFFD.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace korvane
