#pragma once

#include <optional>
#include <string>

namespace korvane::cli {

/// The `vendor` text of an SVD file's device, its white space folded into single blanks; none
/// when the file gives none or cannot be read that far.
std::optional<std::string> ReadSvdVendor(const std::string& svdPath);
/// The same, of an SVD file's text.
std::optional<std::string> ReadSvdVendorFromText(const std::string& svdText);

}  // namespace korvane::cli
