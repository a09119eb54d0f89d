/*
 * Finds a bracket pair closing the name and returns the text between, empty for "CH[]"; the
 * pattern is built once, on first use.
 */
#include "render/body/bracketed_name.hpp"

#include <array>

#include "pattern/compiled_pattern.hpp"

namespace korvane {

std::optional<std::string> BracketedIndex(std::string_view name) {
    static const CompiledPattern pattern("\\[(?<number>.*?)\\]$");
    std::array<MatchSpan, 2> groups;
    if (pattern.Find(name, 0, groups) != MatchStatus::Matched) return std::nullopt;
    return std::string(name.substr(groups[1].begin, groups[1].end - groups[1].begin));
}

}  // namespace korvane
