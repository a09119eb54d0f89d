#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "svd/read/source_outline.hpp"
#include "tessaly/svd_checker.hpp"

namespace tessaly {

/// An element whose fault a rule of the check names in its own words: the schema's findings at
/// the element itself (when `self`) or at its children named in `children` tell the same cause.
struct SchemaCover {
    std::uint32_t element;
    bool self;
    std::vector<std::string_view> children;
};

/// `findings` without the schema findings that `covers` tell again: one cause, one finding.
std::vector<CheckFinding> WithoutCoveredSchemaFindings(std::vector<CheckFinding> findings,
                                                       const std::vector<SchemaCover>& covers,
                                                       const SourceOutline& outline);

}  // namespace tessaly
