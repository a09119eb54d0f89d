#pragma once

#include <string>
#include <vector>

#include "korvane/html_view.hpp"
#include "prepare/prepared_model.hpp"

namespace korvane {

/// The device data a view page embeds, as one JSON text (7-bit ASCII, safe inside a script
/// element): the devices, the tree of written subsystems with their instances, each module body
/// once (registers with absolute offsets within the module, sizes, access, descriptions and
/// fields with bit ranges, access and named values), device membership where a part exists on
/// fewer devices than its parent, and the findings.
std::string PageDataJson(const PreparedModel& prepared, const std::vector<ViewFinding>& findings);

}  // namespace korvane
