#pragma once

#include <optional>
#include <string>

#include "options.hpp"

namespace korvane::cli {

/// What the conversion of one input reads: the SVD file, and its text after the patches when
/// the input is a patch file (its `_svd` names the SVD file) or --patch is given.
struct SvdInput {
    std::string svdPath;
    std::optional<std::string> patchedText;
    /// What messages about the text read call it: the SVD file, or "FILE (patched)", whose
    /// lines are those of the patched text.
    std::string sourceName;
};

/// Reads the patch files that `input` and the options name and applies them; the patched text
/// is indented for reading when `indented` (the conversion needs no indentation, only the same
/// lines). Throws tessaly::SvdPatchException when a patch cannot be read or applied.
SvdInput ReadSvdInput(const std::string& input, const Options& options, bool indented = false);

}  // namespace korvane::cli
