#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "korvane/module.hpp"
#include "korvane/sub_system.hpp"

namespace korvane::model {

/// The ids of a model's module types, absent ids included, for lookups by instance.
using ModuleIdSet = std::set<std::optional<std::string>>;

/// The ids of `modules`.
ModuleIdSet ModuleIds(const std::vector<Module>& modules);

/// Checks that every instance below `sub` names one of `ids`; throws QuarlinXMLException
/// "Top module ... not found" for the first that does not.
void ValidateTopModules(const SubSystem& sub, const ModuleIdSet& ids);

}  // namespace korvane::model
