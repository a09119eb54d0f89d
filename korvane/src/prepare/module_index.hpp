#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "korvane/module.hpp"
#include "korvane/sub_system.hpp"

namespace korvane {

/// The modules of a model by ShortName, LongName and id, so binding thousands of instances
/// stays linear; the first module with given names wins, as in a search in list order.
class ModuleIndex {
public:
    /// Indexes `ip_cores`, which must outlive the index and stay unchanged.
    explicit ModuleIndex(const std::vector<Module>& ip_cores);

    /// The first module whose ShortName, LongName and id equal the instance's (two absent
    /// texts are equal), or null.
    const Module* Find(const SubSystemContainer& instance) const;

private:
    std::unordered_map<std::string, const Module*> mModules;
};

}  // namespace korvane
