/*
 * Finds an instance's module by hashing the same kind of key the modules were stored under.
 */
#include "prepare/module_index.hpp"

#include "model/module_key.hpp"

namespace korvane {

ModuleIndex::ModuleIndex(const std::vector<Module>& ip_cores) {
    // emplace leaves an existing entry alone, so the first of equal keys stays.
    for (const Module& module : ip_cores) mModules.emplace(model::ModuleKey(module), &module);
}

const Module* ModuleIndex::Find(const SubSystemContainer& instance) const {
    const auto found = mModules.find(model::ModuleKey(instance));
    return found == mModules.end() ? nullptr : found->second;
}

}  // namespace korvane
