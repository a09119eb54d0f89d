#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "korvane/quarlin_xml.hpp"

namespace korvane::test {

/// Gives a fresh model of device `index` of a family at each call.
using DeviceLoader = std::function<QuarlinXML(std::size_t index)>;

/// Device 0 with devices 1 .. count-1 merged into it, in order.
QuarlinXML MergeFamily(const DeviceLoader& load, std::size_t count);

/// What the merged model shows on the device of `own` (every element whose condition is empty
/// or names that device), compared with `own`: the same subsystems and the same instances at
/// the same bases, each list in the device's own order, bound to modules with the same
/// sub-slice trees, and in every run of slices the same slices (offset, size, name, and equal
/// by CompareWith), in any order. One line per difference; empty when they match.
std::vector<std::string> ProjectionDifferences(const QuarlinXML& merged, const QuarlinXML& own);

/// Conditions of a model merged from `devices` that the writers cannot use: a subsystem or
/// instance without condition, a term that names no device, a count that is not the number
/// of devices named.
std::vector<std::string> ConditionProblems(const QuarlinXML& merged,
                                           const std::vector<std::string>& devices);

/// Merges the family and expects, for every device, ProjectionDifferences and
/// ConditionProblems to be empty.
void ExpectFamilyProjects(const DeviceLoader& load, std::size_t count);

}  // namespace korvane::test
