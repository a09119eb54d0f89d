#pragma once

#include <libxml/tree.h>

#include "korvane/module.hpp"

namespace korvane::model {

/// Maps a validated `IPCore` document onto a Module.
Module ReadIPCore(xmlDocPtr doc);

}  // namespace korvane::model
