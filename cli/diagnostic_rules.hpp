#pragma once

#include <vector>

#include "sarif_log.hpp"

namespace korvane::cli {

/// The rules of what build, convert, compile and batch report, with their default levels.
const std::vector<SarifRule>& ConversionRules();

}  // namespace korvane::cli
