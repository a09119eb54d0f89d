#pragma once

#include "tessaly/export.hpp"

namespace tessaly {

/// The library's version text ("major.minor.patch"), the same as the command's and the
/// packages'. The log's "SVD Version" line carries TOOL_VERSION instead.
TESSALY_API const char* version();

}  // namespace tessaly
