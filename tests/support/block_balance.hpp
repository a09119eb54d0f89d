#pragma once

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

}  // namespace korvane::test
