#pragma once

#include <filesystem>
#include <string>

namespace korvane::cli {

/// The text of a failure in plain words, said once: without the libraries' "ERROR: " lead,
/// without a quote left open at its end, and led by `file` (the input or output path it is
/// about) unless it names that file already.
std::string PlainErrorText(std::string text, const std::string& file = {});

/// A file-system error as "PATH: what failed: why".
std::string FileSystemErrorText(const std::filesystem::filesystem_error& error);

}  // namespace korvane::cli
