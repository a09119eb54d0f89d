/*
 * Runs the command through a shell pipe and gathers its output and exit status. Standard error
 * joins the pipe or goes to a scratch file that is read once the command has ended.
 */
#include "support/korvane_process.hpp"

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/temp_dir.hpp"

namespace korvane::test {

std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one
            // added and a new one opened: it's becomes 'it'\''s'.
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

CommandRun RunKorvane(const std::string& arguments, const RunOptions& options) {
    // Must outlive the reading of the error file below, which lies in this folder.
    TempDir scratch;
    const auto errors = scratch.path() / "stderr";
    // The time limit turns a run that would block (on a FIFO, say) into a failure, not a hang.
    const std::string command =
        "export SOURCE_DATE_EPOCH=1767225600; " + options.shellPrefix + " timeout 120 " +
        (options.binary.empty() ? std::string(KORVANE_BINARY) : options.binary) + " " + arguments +
        (options.errorsApart ? " 2>" + ShellQuoted(errors.string()) : " 2>&1");
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {-1, "popen failed", ""};
    std::string output;
    char buffer[4096];
    // Reads to the end of the pipe before closing it, so a long output cannot block the command.
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    const int raw = pclose(pipe);
    std::string errorText;
    if (options.errorsApart) {
        std::ifstream in(errors, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        errorText = text.str();
    }
    // A run stopped by the time limit normally shows as 124, the exit status of timeout.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, output, errorText};
}

}  // namespace korvane::test
