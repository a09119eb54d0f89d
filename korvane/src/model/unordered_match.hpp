#pragma once

#include <algorithm>
#include <vector>

namespace korvane::model {

/// Same length, and every element of each list has an equal one (CompareWith) in the other.
template <typename T>
bool MatchInAnyOrder(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    const auto hasEqualIn = [](const T& item, const std::vector<T>& list) {
        return std::any_of(list.begin(), list.end(),
                           [&](const T& candidate) { return item.CompareWith(candidate); });
    };
    return std::all_of(a.begin(), a.end(), [&](const T& x) { return hasEqualIn(x, b); }) &&
           std::all_of(b.begin(), b.end(), [&](const T& y) { return hasEqualIn(y, a); });
}

/// Both absent, or both present and matching in any order.
template <typename Optional>
bool MatchOptionalLists(const Optional& a, const Optional& b) {
    if (!a || !b) return !a && !b;
    return MatchInAnyOrder(a->Items, b->Items);
}

}  // namespace korvane::model
