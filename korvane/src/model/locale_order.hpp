#pragma once

#include <string_view>

namespace korvane::model {

/// -1, 0 or 1 as `a` sorts before, with or after `b` in the linguistic order of the current
/// default locale (case is only a tie-breaker, so «spi» comes before «UART»).
int CompareInLocaleOrder(std::string_view a, std::string_view b);

}  // namespace korvane::model
