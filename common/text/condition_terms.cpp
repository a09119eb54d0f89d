/*
 * Cuts conditions at each "||" and works on the pieces as plain text, so blanks stay part of a
 * term. The yes-or-no questions hash one condition's terms and walk the other's, whatever their
 * order. The canonical form goes through the sorted list instead, which brings duplicates
 * together.
 */
#include "text/condition_terms.hpp"

#include <algorithm>
#include <unordered_set>

#include "text/locale_order.hpp"

namespace korvane {

std::vector<std::string> explodeSifCondition(std::string_view condition) {
    std::vector<std::string> terms;
    std::size_t start = 0;
    while (start <= condition.size()) {
        const std::size_t bar = condition.find("||", start);
        const std::size_t end = bar == std::string_view::npos ? condition.size() : bar;
        // In "A||||B" the second bar is found at 3, where that search began, so the empty piece is
        // skipped and B follows from 5.
        if (end > start) terms.emplace_back(condition.substr(start, end - start));
        if (bar == std::string_view::npos) break;
        start = bar + 2;
    }
    std::stable_sort(terms.begin(), terms.end(), [](const std::string& a, const std::string& b) {
        return model::CompareInLocaleOrder(a, b) < 0;
    });
    return terms;
}

namespace {

// The terms of a condition as a set, for lookups that stay linear in a family of many devices.
std::unordered_set<std::string_view> TermSet(std::string_view condition) {
    // The views point into the condition's characters, so the set must not outlive them.
    std::unordered_set<std::string_view> terms;
    std::size_t start = 0;
    while (start <= condition.size()) {
        const std::size_t bar = condition.find("||", start);
        const std::size_t end = bar == std::string_view::npos ? condition.size() : bar;
        if (end > start) terms.insert(condition.substr(start, end - start));
        if (bar == std::string_view::npos) break;
        start = bar + 2;
    }
    return terms;
}

// Stops at the first term for which `visit` returns false; a condition without terms gives true.
template <typename Visit>
bool EveryTerm(std::string_view condition, Visit&& visit) {
    std::size_t start = 0;
    while (start <= condition.size()) {
        const std::size_t bar = condition.find("||", start);
        const std::size_t end = bar == std::string_view::npos ? condition.size() : bar;
        if (end > start && !visit(condition.substr(start, end - start))) return false;
        if (bar == std::string_view::npos) break;
        start = bar + 2;
    }
    return true;
}

}  // namespace

bool ShareASifTerm(std::string_view a, std::string_view b) {
    const std::unordered_set<std::string_view> termsOfB = TermSet(b);
    // The visitor returns false on a shared term, so a walk cut short means one was found; without
    // terms in `a` the answer is false.
    return !EveryTerm(a, [&](std::string_view term) { return termsOfB.count(term) == 0; });
}

bool HasEverySifTerm(std::string_view whole, std::string_view part) {
    const std::unordered_set<std::string_view> terms = TermSet(whole);
    return EveryTerm(part, [&](std::string_view term) { return terms.count(term) != 0; });
}

std::string sortAndRemoveDuplicatesFromSifCondition(std::string_view condition) {
    std::vector<std::string> terms = explodeSifCondition(condition);
    // std::unique drops only adjacent equals: "B||A||B" sorts to A, B, B and becomes "A||B".
    terms.erase(std::unique(terms.begin(), terms.end()), terms.end());
    std::string joined;
    for (const std::string& term : terms) {
        if (!joined.empty()) joined += "||";
        joined += term;
    }
    return joined;
}

}  // namespace korvane
