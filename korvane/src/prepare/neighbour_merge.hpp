#pragma once

#include <vector>

#include "korvane/sub_system.hpp"

namespace korvane {

/// Joins neighbouring top-level subsystems whose names have the same stem into one subsystem
/// named by the stem, its items sorted and its condition covering both.
void MergeNeighbours(std::vector<SubSystem>& subSystems);

}  // namespace korvane
