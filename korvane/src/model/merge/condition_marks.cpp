/*
 * Builds and inspects conditions made of terms joined by "||". The membership test and the count
 * are visitors over the same splitter, so they agree on what a piece is; pieces are compared as
 * exact text, without trimming.
 */
#include "model/merge/condition_marks.hpp"

#include <unordered_set>

namespace korvane::model {

namespace {

constexpr std::string_view kSeparator = "||";

// Calls `visit` for every non-empty piece between separators.
template <typename Visit>
void ForEachTerm(std::string_view condition, Visit visit) {
    std::size_t start = 0;
    while (start <= condition.size()) {
        const std::size_t end = condition.find(kSeparator, start);
        const std::size_t stop = end == std::string_view::npos ? condition.size() : end;
        // A visitor that returns true ends the walk. "A||" yields "A", then an empty piece that is
        // skipped.
        if (stop > start && visit(condition.substr(start, stop - start))) return;
        if (end == std::string_view::npos) return;
        start = end + kSeparator.size();
    }
}

}  // namespace

std::string ConditionTerm(std::string_view device) {
    std::string term = "cpuis(\"";
    term += device;
    term += "\")";
    return term;
}

bool HasConditionTerm(std::string_view condition, std::string_view term) {
    bool found = false;
    // The assignment is intended: it stores the result and stops at the first match.
    ForEachTerm(condition, [&](std::string_view piece) { return found = piece == term; });
    return found;
}

std::int32_t CountConditionTerms(std::string_view condition) {
    std::unordered_set<std::string_view> seen;
    ForEachTerm(condition, [&](std::string_view piece) {
        // "A||B||A" counts 2, as the set drops the repeat.
        seen.insert(piece);
        return false;
    });
    return static_cast<std::int32_t>(seen.size());
}

}  // namespace korvane::model
