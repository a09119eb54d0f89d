#pragma once

#include <libxml/tree.h>

#include <vector>

#include "korvane/sub_system.hpp"

namespace korvane::model {

/// Maps a validated `Top` document onto its top-level subsystems; modules placed directly
/// under `Top` are not read.
std::vector<SubSystem> ReadTop(xmlDocPtr doc);

}  // namespace korvane::model
