#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace korvane::cli {

/// Runs the korvane command with `args` (args[0] is the program name); returns the exit status:
/// 0 success, 1 a file failed, 2 a usage error.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace korvane::cli
