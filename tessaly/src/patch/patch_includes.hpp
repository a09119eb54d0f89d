#pragma once

#include <string>

#include "patch/patch_node.hpp"

namespace tessaly::patch {

/// Reads the patch file at `path` and merges every file that its `_include` lists name (at the
/// device and at the peripheral level, each relative to the file that names it) into it, as
/// the format does: a key already present keeps its value, lists are joined, maps merged. A
/// file that includes itself through others is an error.
PatchNode ReadPatchWithIncludes(const std::string& path);

}  // namespace tessaly::patch
