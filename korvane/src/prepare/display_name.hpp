#pragma once

#include <optional>
#include <string>

namespace korvane {

/// What the display name needs to know about a top-level subsystem's first item.
struct FirstItemOfSubSystem {
    /// True when the first item is a module instance (false: a nested subsystem, or no item).
    bool isInstance = false;
    /// The instance's LongName, when the first item is an instance.
    std::optional<std::string> longName;
};

/// The display name of a top-level subsystem: its upper-cased name, replaced by the entry of the
/// table of well-known peripherals when one matches, else followed by the first instance's long
/// name in parentheses.
std::string SubSystemDisplayName(const std::optional<std::string>& name,
                                 const FirstItemOfSubSystem& firstItem);

}  // namespace korvane
