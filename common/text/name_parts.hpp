#pragma once

#include <string>
#include <string_view>

namespace korvane {

/// The longest leading part of `name` that ends in an ASCII letter or "_" ("TIM1_CCR2" gives
/// "TIM1_CCR", "UART0" gives "UART"); empty when there is none.
std::string NameStem(std::string_view name);

/// The decimal digits that end `name` ("UART12" gives "12"); empty when it ends otherwise.
std::string TrailingNumber(std::string_view name);

}  // namespace korvane
