#pragma once

#include <cstddef>

#include "korvane/module.hpp"

namespace korvane {

/// A hash of what Module::CompareContents compares: modules with equal contents always have
/// equal hashes, so only modules of one hash need comparing. Slice offsets, value lists and
/// conditions, which the comparison treats in its own ways, are left out.
std::size_t ContentHash(const Module& module);

}  // namespace korvane
