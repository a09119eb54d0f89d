#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "korvane/settings.hpp"

namespace korvane {

/// Names of the two menu files, derived from the peripheral or P file name.
struct MenuFileNames {
    /// Name of the menu file.
    std::string menu;
    /// Name of the M file; absent when the menu name does not end in ".men".
    std::optional<std::string> m;
};

/// The menu file name from `outputQuarlinname` (or `outputPFilename`, or "menufile.men") with a
/// leading "per" made "men" and ".per" or ".p" made ".men"; the M file name ends in ".m".
MenuFileNames DeriveMenuFileNames(const QuarlinXMLCompilationSettings& settings);

/// The output directory as a path. The default ".\\" is a Windows form: where "\\" is no
/// separator of the platform, each "\\" in it is read as one.
std::filesystem::path OutputDirectory(std::string_view outputPath);

/// `fileName` inside the output directory (an absolute `fileName` stands alone).
std::filesystem::path OutputFilePath(std::string_view outputPath, std::string_view fileName);

}  // namespace korvane
