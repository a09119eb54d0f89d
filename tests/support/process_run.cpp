#include "support/process_run.hpp"

#include <sys/wait.h>

#include <cstdio>

namespace korvane::test {

ProcessResult RunKorvane(const std::string& arguments, const std::string& shellPrefix) {
    // The time limit turns a run that would block (on a FIFO, say) into a failure, not a hang.
    const std::string command = "export SOURCE_DATE_EPOCH=1767225600; " + shellPrefix +
                                " timeout 120 " + std::string(KORVANE_BINARY) + " " + arguments +
                                " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {-1, "popen failed"};
    std::string output;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    const int raw = pclose(pipe);
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, output};
}

}  // namespace korvane::test
