#include "text/name_parts.hpp"

#include "pattern/compiled_pattern.hpp"

namespace korvane {
namespace {

// The whole match of `pattern` in `text`, or empty when there is none.
std::string firstMatch(const CompiledPattern& pattern, std::string_view text) {
    MatchSpan whole;
    if (pattern.Find(text, 0, whole) != MatchStatus::Matched) return {};
    return std::string(text.substr(whole.begin, whole.end - whole.begin));
}

}  // namespace

std::string NameStem(std::string_view name) {
    static const CompiledPattern stem("^.*[A-Za-z_]");
    return firstMatch(stem, name);
}

std::string TrailingNumber(std::string_view name) {
    static const CompiledPattern number("\\d+$");
    return firstMatch(number, name);
}

}  // namespace korvane
