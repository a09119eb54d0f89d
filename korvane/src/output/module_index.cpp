/*
 * Looks up a module by short name, long name and id together; a miss gives null.
 */
#include "output/module_index.hpp"

namespace korvane {

// Stores element addresses, so the vector must outlive the index and not reallocate.
ModuleIndex::ModuleIndex(const std::vector<Module>& ip_cores) {
    for (const Module& module : ip_cores) {
        mModules.emplace(Key{module.ShortName, module.LongName, module.id}, &module);
    }
}

const Module* ModuleIndex::Find(const SubSystemContainer& instance) const {
    const auto found = mModules.find(Key{instance.ShortName(), instance.LongName(), instance.id});
    return found == mModules.end() ? nullptr : found->second;
}

}  // namespace korvane
