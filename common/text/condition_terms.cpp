/*
 * Splits a condition at "||", sorts the terms and, for the canonical form, drops repeats and joins
 * the rest again: "B||A||B" gives "A||B".
 */
#include "text/condition_terms.hpp"

#include <algorithm>

#include "text/locale_order.hpp"

namespace korvane {

std::vector<std::string> explodeSifCondition(std::string_view condition) {
    std::vector<std::string> terms;
    std::size_t start = 0;
    // A condition ending in "||" brings start to size(), where the empty last piece is skipped.
    while (start <= condition.size()) {
        const std::size_t bar = condition.find("||", start);
        const std::size_t end = bar == std::string_view::npos ? condition.size() : bar;
        if (end > start) terms.emplace_back(condition.substr(start, end - start));
        if (bar == std::string_view::npos) break;
        start = bar + 2;
    }
    std::stable_sort(terms.begin(), terms.end(), [](const std::string& a, const std::string& b) {
        return model::CompareInLocaleOrder(a, b) < 0;
    });
    return terms;
}

std::string sortAndRemoveDuplicatesFromSifCondition(std::string_view condition) {
    std::vector<std::string> terms = explodeSifCondition(condition);
    // Removing neighbours is enough: the sort order holds only identical texts equal, so
    // duplicates stand together.
    terms.erase(std::unique(terms.begin(), terms.end()), terms.end());
    std::string joined;
    for (const std::string& term : terms) {
        if (!joined.empty()) joined += "||";
        joined += term;
    }
    return joined;
}

}  // namespace korvane
