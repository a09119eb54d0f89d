#pragma once

#include <ostream>
#include <string>

#include "options.hpp"

namespace korvane::cli {

/// `korvane patch`: applies the patch files that `input` and --patch name and writes the
/// patched SVD file to --output (replaced only once it is complete) or to `out`. Returns the
/// exit status; throws on failure, before anything is written.
int RunPatch(const std::string& input, const Options& options, std::ostream& out);

}  // namespace korvane::cli
