#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "options.hpp"

namespace korvane::cli {

/// What the user asked for: the subcommand ("" for none), its inputs and the options.
struct Command {
    std::string name;
    std::vector<std::string> inputs;
    Options options;
};

/// Parses `args` (args[0] is the program name) into `command`. Returns an exit status when the
/// run ends here (0 after --help or --version, 2 for a usage error, printed to out or err).
std::optional<int> ParseCommandLine(const std::vector<std::string>& args, Command& command,
                                    std::ostream& out, std::ostream& err);

}  // namespace korvane::cli
