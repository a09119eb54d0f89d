#pragma once

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace korvane::model {

/// "([0-9]+)[:]([0-9]+)", compiled once per process.
const pcre2_code* RangeRegex();

}  // namespace korvane::model
