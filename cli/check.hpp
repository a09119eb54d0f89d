#pragma once

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "options.hpp"
#include "tessaly/svd_checker.hpp"

namespace korvane::cli {

/// Every rule of the check, one a line: identifier, default level, what it finds (--list-rules).
void PrintCheckRules(std::ostream& out);

/// The --rule settings ("ID=off|note|warning|error") as rule identifiers and severities; throws
/// CLI::ValidationError for an unknown rule or severity.
std::vector<std::pair<std::string, tessaly::CheckSeverity>> ParseRuleSettings(
    const std::vector<std::string>& settings);

/// Runs `korvane check` over `files`: one line per finding and a summary per file on `out`
/// (or one JSON document with --json); notes only with -v, warnings not with -q; --log takes
/// every line. Returns 0 when no error was found (no warning either with --strict; notes never
/// count), else 1.
int RunCheck(const std::vector<std::string>& files, const Options& options, std::ostream& out,
             std::ostream& err);

}  // namespace korvane::cli
