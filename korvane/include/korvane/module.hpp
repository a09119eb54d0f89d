#pragma once

#include <optional>
#include <string>

#include "korvane/export.hpp"
#include "korvane/sub_module.hpp"

namespace korvane {

/// One module type (an `IPCore` document).
class KORVANE_API Module {
public:
    /// A module with every member absent.
    Module() = default;
    /// Deep copy of the names and of the slice tree.
    Module(const Module&) = default;
    /// Deep copy of the names and of the slice tree.
    Module& operator=(const Module&) = default;
    /// Moves all members.
    Module(Module&&) noexcept = default;
    /// Moves all members.
    Module& operator=(Module&&) noexcept = default;

    std::optional<std::string> id;
    std::optional<std::string> ShortName;
    std::optional<std::string> DerivedFrom;
    std::optional<std::string> LongName;
    /// The `Slices` node; absent until read.
    std::optional<SubModule> SubModules;
};

}  // namespace korvane
