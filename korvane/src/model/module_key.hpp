#pragma once

#include <optional>
#include <string>

#include "korvane/module.hpp"
#include "korvane/sub_system.hpp"

namespace korvane::model {

/// The key an instance finds its module by: ShortName, LongName and id, each length-prefixed so
/// that no two different triples share a key and absent differs from empty.
std::string ModuleKey(const std::optional<std::string>& shortName,
                      const std::optional<std::string>& longName,
                      const std::optional<std::string>& id);
/// The key of `module`.
std::string ModuleKey(const Module& module);
/// The key of the module `instance` binds to.
std::string ModuleKey(const SubSystemContainer& instance);

}  // namespace korvane::model
