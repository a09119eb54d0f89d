#pragma once

#include <string>
#include <vector>

#include "korvane/module.hpp"
#include "korvane/sub_system.hpp"

namespace korvane::model {

/// The `IPCore` document of `module`, indented by 4 blanks; absent members are left out.
std::string WriteIPCore(const Module& module);
/// The `Top` document named `name` holding `subSystems`.
std::string WriteTop(const std::vector<SubSystem>& subSystems, const std::string& name);

}  // namespace korvane::model
