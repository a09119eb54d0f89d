#pragma once

#include <string>
#include <vector>

namespace korvane::cli {

/// "; did you mean 'X'?" for the command of `known` nearest to `word` (at most two letters
/// changed, added or removed), or "; the commands are ..." when none is that near.
std::string SuggestionFor(const std::string& word, const std::vector<std::string>& known);

}  // namespace korvane::cli
