#pragma once

#include <string>
#include <string_view>

namespace korvane {

/// Upper-case form of UTF-8 text, locale-independent (so results do not vary between users).
std::string ToUpperText(std::string_view text);
/// Lower-case form of UTF-8 text, locale-independent.
std::string ToLowerText(std::string_view text);

}  // namespace korvane
