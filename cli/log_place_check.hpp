#pragma once

#include <string>
#include <vector>

#include "options.hpp"

namespace korvane::cli {

/// Refuses a `--log` FILE that the run would destroy or mix up by writing it: an input of the
/// run (an SVD file, the `--schema` or `--special` file, a document of a `compile` folder, an
/// SVD file below the `batch` folder), or a file named as korvane's own (".korvane...", such as
/// a running build's lock). The log replaces its file before any input is read. Throws
/// CLI::ValidationError (exit status 2). `command` is the subcommand's name.
void CheckLogPlace(const Options& options, const std::vector<std::string>& inputs,
                   const std::string& command);

}  // namespace korvane::cli
