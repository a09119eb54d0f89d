#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "options.hpp"

namespace korvane::cli {

/// The order in which to start files of these sizes: the largest first, so that no big file
/// starts last and keeps one worker busy while the others wait; equal sizes keep their order.
std::vector<std::size_t> LargestFirst(const std::vector<std::uintmax_t>& sizes);

/// Builds every *.svd file under `inputDir` on its own into <output>/<stem>/, `options.jobs`
/// at a time (0: one per core). Returns the exit status: 0 when all built, 1 when any failed.
int RunBatch(const std::string& inputDir, const Options& options, std::ostream& out,
             std::ostream& err, bool errIsTerminal);

}  // namespace korvane::cli
