/*
 * Prepares an environment that preloads the fault shim, as shell text or directly in this process,
 * with the same sanitizer options either way.
 */
#include "support/fault_shim.hpp"

#include <cstdlib>

#include "support/korvane_process.hpp"

namespace korvane::test {
namespace {

// A sanitized command checks that its runtime is loaded first; the shim comes before it.
std::string sanitizerOptions() {
    const char* given = std::getenv("ASAN_OPTIONS");
    const std::string own = "verify_asan_link_order=0";
    // Options already given are kept and ours goes last, where it overrides an earlier setting of
    // the same flag.
    return given == nullptr || *given == '\0' ? own : std::string(given) + ":" + own;
}

}  // namespace

std::string FaultShimPrefix(const std::map<std::string, std::string>& settings) {
    std::string prefix = "export LD_PRELOAD=" + ShellQuoted(KORVANE_FAULT_SHIM) +
                         " ASAN_OPTIONS=" + ShellQuoted(sanitizerOptions());
    // Only values are quoted, so each name must be a valid shell identifier.
    for (const auto& [name, value] : settings) prefix += " " + name + "=" + ShellQuoted(value);
    // The semicolon ends the export, so the variables reach every later command of that shell.
    return prefix + ";";
}

void SetFaultShimEnvironment(const std::map<std::string, std::string>& settings) {
    setenv("LD_PRELOAD", KORVANE_FAULT_SHIM, 1);
    setenv("ASAN_OPTIONS", sanitizerOptions().c_str(), 1);
    for (const auto& [name, value] : settings) setenv(name.c_str(), value.c_str(), 1);
}

}  // namespace korvane::test
