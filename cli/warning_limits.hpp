#pragma once

#include <optional>
#include <string>

#include "options.hpp"

namespace korvane::cli {

/// Why `warnings` warnings fail the run under --strict or --max-warnings; none when they do
/// not.
std::optional<std::string> WarningLimitText(const Options& options, std::size_t warnings);

/// Throws std::runtime_error when `warnings` fail the run under --strict or --max-warnings:
/// called before a new set of files replaces the previous one, which then stays as it was.
void RefuseTooManyWarnings(const Options& options, std::size_t warnings);

}  // namespace korvane::cli
