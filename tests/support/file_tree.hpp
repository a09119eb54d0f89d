#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace korvane::test {

/// Every file, folder and link below `dir` (links not followed), with the content of files,
/// leaving out `skip` (relative to `dir`); empty when `dir` does not exist.
std::map<std::string, std::string> FileTree(const std::filesystem::path& dir,
                                            const std::string& skip = "");

/// Writes a device of `count` peripherals named `name`, each with a body of its own, so that
/// a build writes hundreds of PH files.
void WriteManyPeripheralsDevice(const std::filesystem::path& path, const std::string& name,
                                int count);

}  // namespace korvane::test
