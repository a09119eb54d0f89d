#pragma once

#include <string>

#include "korvane/module.hpp"

namespace korvane::model {

/// Whether the bodies of two modules can be joined into one: both without a `Slices` node, or
/// both with sub-slice trees of the same shape (at every level the same sequence of sub-slice
/// names, and equal names of the root nodes).
bool CanJoinBodies(const Module& target, const Module& source);

/// Joins the body of `source` into `target`, whose shapes CanJoinBodies accepted. At every
/// level, the run of slices between two sub-slice nodes is merged with the corresponding run
/// of `source`: a slice of `target` without condition takes `targetCondition`; a slice equal
/// to an unused slice of `source` (same offset, size, name, access and registers) gains
/// `sourceTerm`; the remaining slices of `source` are added under `sourceTerm` alone, and
/// the run is then ordered by offset. A slice without registers matches nothing.
void JoinBodies(Module& target, const Module& source, const std::string& targetCondition,
                const std::string& sourceTerm);

}  // namespace korvane::model
