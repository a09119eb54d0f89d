#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "options.hpp"

namespace korvane::cli {

/// An option's check that its value names an existing file; a folder "is a directory".
CLI::Validator ExistingFile();

/// Refuses, before any work, option values and inputs that would write outside the output
/// folder, break an output file or block the run: a `--ph-dir` that is absolute or holds "..",
/// a `--name` with a path separator or "..", header texts with line breaks, a `--schema` or
/// SVD input that is not a regular file, and a `--special` file that cannot be read. Throws
/// CLI::ValidationError (exit status 2). `svdInputs` tells whether `inputs` are SVD files.
void CheckOptionValues(const Options& options, const std::vector<std::string>& inputs,
                       bool svdInputs);

}  // namespace korvane::cli
