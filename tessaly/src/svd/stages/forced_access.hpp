#pragma once

#include <string>
#include <vector>

#include "korvane/settings.hpp"
#include "svd/model/register.hpp"

namespace tessaly {

/// Applies the special-register entries that name `reg` in module `moduleName` (both compared
/// without regard to case): "h..." makes it Hidden, "w..." WriteOnly; the last match wins.
/// Only the access kind changes, never the raw access text.
void ApplyForcedAccess(
    Register& reg, const std::string& moduleName,
    const std::vector<korvane::QuarlinXMLCompilationSettings::special_element>& entries);

}  // namespace tessaly
