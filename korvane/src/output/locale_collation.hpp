#pragma once

#include <string_view>

namespace korvane {

/// Negative, zero or positive as `a` sorts before, with or after `b` in the linguistic order of
/// the user's locale (letters without regard to case first, so "spi" precedes "UART").
int LocaleCompare(std::string_view a, std::string_view b);

}  // namespace korvane
