#pragma once

#include <string>

namespace korvane::test {

/// What a run of the korvane command gave.
struct CommandRun {
    int status;
    /// Standard output (and standard error too, unless they were asked for apart).
    std::string output;
    /// Standard error when asked for apart.
    std::string errors;
};

/// Runs the built command as a user would, with a fixed header time; `arguments` are shell
/// words. With `apart`, standard error is kept out of `output`.
CommandRun RunKorvane(const std::string& arguments, bool apart = false);

/// `text` quoted for the shell.
std::string ShellQuoted(const std::string& text);

}  // namespace korvane::test
