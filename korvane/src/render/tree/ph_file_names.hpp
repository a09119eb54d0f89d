#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "korvane/module.hpp"
#include "render/tree/module_group.hpp"

namespace korvane {

/// Longest name that SafeFileName gives.
inline constexpr std::size_t kMaxSafeFileNameLength = 200;

/// `name` as a plain file name: letters, digits, "_", "-" and "." stay, every other character
/// becomes "_", leading dots go, the rest is cut to kMaxSafeFileNameLength characters, and an
/// empty result becomes "unnamed". Safe names stay as they are, so instance names can never
/// reach outside the PH directory.
std::string SafeFileName(std::string_view name);

/// The PH file names of one compilation run. Equal bodies share a file; a body that differs
/// from the one already holding a name gets a name of its own ("tim1_2.ph").
class PhFileNames {
public:
    /// The PH file name of each group, in order: the lower-cased name stem of the group's name
    /// followed by the trailing number of the first equal group's module and ".ph".
    std::vector<std::string> getFileNames(const std::vector<ModuleGroup>& groups);

private:
    // Which body each name was given to first.
    std::map<std::string, const Module*, std::less<>> mOwners;
};

}  // namespace korvane
