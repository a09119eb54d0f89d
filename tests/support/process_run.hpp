#pragma once

#include <string>

namespace korvane::test {

/// What a run of the command gave.
struct ProcessResult {
    int status;          // exit status, -1 when it did not exit normally
    std::string output;  // standard output and standard error together
};

/// Runs the built command with `arguments` through /bin/sh, with a fixed header time and at
/// most 120 seconds. `shellPrefix` goes right before it: shell commands ending in ";" or a
/// command wrapper such as setpriv.
ProcessResult RunKorvane(const std::string& arguments, const std::string& shellPrefix = "");

}  // namespace korvane::test
