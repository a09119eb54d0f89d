#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

/// The index text of a bracketed name ("CH[3]" gives "3"); absent when `name` does not end in
/// a bracketed index.
std::optional<std::string> BracketedIndex(std::string_view name);

}  // namespace korvane
