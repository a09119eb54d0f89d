#pragma once

#include <map>
#include <string>

namespace korvane::test {

/// Shell text that runs the command with the file-system fault shim preloaded and `settings`
/// (KORVANE_FAULT_... variables, see tests/shim/file_system_faults.cpp) in its environment;
/// for RunOptions::shellPrefix.
std::string FaultShimPrefix(const std::map<std::string, std::string>& settings);

/// Sets the shim's variables, and what preloading it into a sanitized command needs, in this
/// process's environment (for a child that is about to exec the command).
void SetFaultShimEnvironment(const std::map<std::string, std::string>& settings);

}  // namespace korvane::test
