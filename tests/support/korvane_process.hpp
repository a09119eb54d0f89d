#pragma once

#include <string>

namespace korvane::test {

/// What a run of the korvane command gave.
struct CommandRun {
    int status;  // exit status, -1 when it did not exit normally
    /// Standard output (and standard error too, unless they were asked for apart).
    std::string output;
    /// Standard error when asked for apart.
    std::string errors;
};

/// How to run the command.
struct RunOptions {
    /// Keep standard error out of `output`, in `errors`.
    bool errorsApart = false;
    /// Shell text right before the command: commands ending in ";" or a wrapper such as setpriv.
    std::string shellPrefix;
    /// The command to run instead of the built one (a copy that another user can reach).
    std::string binary = {};
};

/// Runs the built command as a user would, through /bin/sh, with a fixed header time and at
/// most 120 seconds; `arguments` are shell words.
CommandRun RunKorvane(const std::string& arguments, const RunOptions& options = {});

/// `text` quoted for the shell.
std::string ShellQuoted(const std::string& text);

}  // namespace korvane::test
