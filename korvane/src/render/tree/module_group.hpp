#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "korvane/module.hpp"
#include "korvane/sub_system.hpp"

namespace korvane {

/// Instances of one subsystem with the same ShortName and equal register contents, written once.
struct ModuleGroup {
    /// The instances, not owned; each is bound to its module.
    std::vector<const SubSystemContainer*> instances;
    /// Canonical form of all the instances' conditions joined.
    std::string condition;

    /// The module whose body the group writes (that of its first instance); not owned.
    const Module* boundModule = nullptr;
    /// ContentHash of that module, taken once when the group is formed.
    std::size_t contentHash = 0;

    const Module& module() const { return *boundModule; }
};

}  // namespace korvane
