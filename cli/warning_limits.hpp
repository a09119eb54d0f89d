#pragma once

#include <optional>
#include <string>

#include "options.hpp"

namespace korvane::cli {

/// Why `warnings` warnings fail the run under --strict or --max-warnings; none when they do
/// not.
std::optional<std::string> WarningLimitText(const Options& options, std::size_t warnings);

}  // namespace korvane::cli
