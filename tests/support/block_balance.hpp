#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace korvane::test {

/// Problems with the block structure of a peripheral, P or PH file: every "sif" closed by
/// "endif" (with "elif" only inside one), every "tree"/"tree.open" by "tree.end", every
/// "repeat" by "repeat.end", properly nested, and no condition left empty. One line each,
/// naming the line number; empty when balanced.
std::vector<std::string> UnbalancedTreeBlocks(const std::string& text);

/// The same for a menu or M file: every "(" closed by ")", never more ")" than "(", and each
/// "if (...)" with a condition and followed by a "(" line.
std::vector<std::string> UnbalancedMenuBlocks(const std::string& text);

/// Expects every file below `outputDir` to be balanced: menu and M files by
/// UnbalancedMenuBlocks, all others by UnbalancedTreeBlocks; returns the number of files.
std::size_t ExpectBalancedOutputFiles(const std::filesystem::path& outputDir);

}  // namespace korvane::test
