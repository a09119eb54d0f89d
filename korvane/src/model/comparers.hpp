#pragma once

#include <string_view>

#include "korvane/sub_module.hpp"
#include "korvane/sub_system.hpp"

namespace korvane {

/// Orders subsystems by `Name` in locale order.
class Alphabetically {
public:
    /// Negative, zero or positive as `a` sorts before, with or after `b`.
    int Compare(const SubSystem& a, const SubSystem& b) const;
};

/// Orders the items of a subsystem by name in natural order (digit runs by value). An
/// instance's key is its `ShortName`, a nested subsystem's its `Name`; absent keys are empty.
class SubTreeAlphabetically {
public:
    /// Negative, zero or positive as `a` sorts before, with or after `b`.
    int Compare(const SubSystemItem& a, const SubSystemItem& b) const;
    /// The natural order of two names.
    int Compare(std::string_view a, std::string_view b) const;
};

/// Orders slices by offset.
class ByOffset {
public:
    /// -1, 0 or 1 as `a`'s offset is below, equal to or above `b`'s.
    int Compare(const SubModuleContainer& a, const SubModuleContainer& b) const;
};

}  // namespace korvane
