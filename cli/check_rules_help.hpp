#pragma once

#include <string>

namespace korvane::cli {

/// The "Rules:" section of `korvane check --help` (and so of the manual page): each rule of the
/// check with its default severity, what it finds and how to mend the file, one help entry each.
std::string CheckRulesHelp();

}  // namespace korvane::cli
