#pragma once

#include <iosfwd>
#include <string>

#include "options.hpp"

namespace korvane::cli {

/// Builds every *.svd file under `inputDir` on its own into <output>/<stem>/, `options.jobs`
/// at a time (0: one per core). Returns the exit status: 0 when all built, 1 when any failed.
int RunBatch(const std::string& inputDir, const Options& options, std::ostream& out,
             std::ostream& err, bool errIsTerminal);

}  // namespace korvane::cli
