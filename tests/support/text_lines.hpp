#pragma once

#include <string>
#include <vector>

namespace korvane::test {

/// `line` without blanks, tabs and carriage returns at either end.
std::string TrimLine(const std::string& line);

/// True when `text` begins with `prefix`.
bool StartsWith(const std::string& text, const std::string& prefix);

/// The lines of `text`, each trimmed.
std::vector<std::string> TrimmedLines(const std::string& text);

}  // namespace korvane::test
