#pragma once

#include <ostream>
#include <string>

#include "render/tree/architecture_tree_writer.hpp"
#include "render/tree/module_group.hpp"

namespace korvane {

/// Writes the body of one module group into `PER` (may be null) and, when PH files are made
/// and the group's PH file `filename` has no content yet, into that file after the version
/// header; the group condition is the one already written around the body.
void CompileAndWriteGroupBody(const TreeWriterContext& context, const ModuleGroup& group,
                              std::ostream* PER, int deep, const std::string& filename);

}  // namespace korvane
