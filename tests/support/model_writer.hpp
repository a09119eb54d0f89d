#pragma once

#include <string>
#include <vector>

#include "korvane/module.hpp"
#include "korvane/sub_system.hpp"

namespace korvane::test {

/// For tests: the `IPCore` document of `module`, indented by 4 blanks; absent members are left out.
std::string ModuleDocumentText(const Module& module);
/// The `Top` document named `name` holding `subSystems`.
std::string TopDocumentText(const std::vector<SubSystem>& subSystems, const std::string& name);

}  // namespace korvane::test
