#pragma once

#include "tessaly/export.hpp"

namespace tessaly {

/// The library's version text.
TESSALY_API const char* version();

}  // namespace tessaly
