#pragma once

#include <string_view>

namespace korvane::model {

/// -1, 0 or 1 as `a` sorts before, with or after `b` in one fixed linguistic order, the same
/// on every machine whatever its locale: letters compare without regard to case first (case
/// is only a tie-breaker, so «spi» comes before «UART»), and texts that the collation holds
/// equal are ordered by their bytes, so that only equal texts compare equal.
int CompareInLocaleOrder(std::string_view a, std::string_view b);

}  // namespace korvane::model
