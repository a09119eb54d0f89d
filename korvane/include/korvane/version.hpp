#pragma once

#include "korvane/export.hpp"

namespace korvane {

/// The library's version text ("major.minor.patch"), the same as the command's and the
/// packages'.
KORVANE_API const char* version();

}  // namespace korvane
