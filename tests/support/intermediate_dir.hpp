#pragma once

#include <filesystem>
#include <string>

#include "korvane/quarlin_xml.hpp"

namespace korvane::test {

/// Loads a device from a directory of intermediate documents: "top.xml" and every other
/// "*.xml" file as an `IPCore`, in file name order; headers dated 2026-02-03 07:05:09.
QuarlinXML LoadIntermediateDirectory(const std::filesystem::path& directory,
                                     const std::string& device,
                                     const std::string& pFileName = "perfamily.p");

}  // namespace korvane::test
