#pragma once

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "options.hpp"
#include "tessaly/svd_checker.hpp"

namespace korvane::cli {

/// The --rule settings ("ID=off|warning|error") as rule identifiers and severities; throws
/// CLI::ValidationError for an unknown rule or severity.
std::vector<std::pair<std::string, tessaly::CheckSeverity>> ParseRuleSettings(
    const std::vector<std::string>& settings);

/// Runs `korvane check` over `files`: one line per finding and a summary per file on `out`
/// (or one JSON document with --json). Returns 0 when no error was found (no warning either
/// with --strict), else 1.
int RunCheck(const std::vector<std::string>& files, const Options& options, std::ostream& out,
             std::ostream& err);

}  // namespace korvane::cli
