/*
 * Compares a mistyped word with each known command by edit distance and words the hint, falling
 * back to the full list.
 */
#include "subcommand_suggestion.hpp"

#include <algorithm>

namespace korvane::cli {
namespace {

// Levenshtein distance in a single row: `diagonal` keeps the previous row's left neighbour before
// it is overwritten. "biuld" to "build" gives 2, as a swap costs two substitutions.
std::size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::string SuggestionFor(const std::string& word, const std::vector<std::string>& known) {
    const std::string* best = nullptr;
    // With the strict comparison below, 3 admits distances up to 2, and the earliest of equally
    // near names wins.
    std::size_t bestDistance = 3;
    for (const auto& name : known) {
        const std::size_t d = editDistance(word, name);
        if (d < bestDistance) {
            bestDistance = d;
            best = &name;
        }
    }
    if (best != nullptr) return "; did you mean '" + *best + "'?";
    std::string list;
    for (const auto& name : known) list += (list.empty() ? "" : ", ") + name;
    return "; the commands are " + list;
}

}  // namespace korvane::cli
