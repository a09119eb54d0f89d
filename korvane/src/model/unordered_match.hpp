#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace korvane::model {

/// Same length, and every element of each list has an equal one (CompareWith) in the other.
template <typename T>
bool MatchInAnyOrder(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    // Equal lists mostly come in the same order: the elements equal at their own place have
    // their match already, and only the rest is searched for (CompareWith is symmetric).
    std::size_t paired = 0;
    while (paired < a.size() && a[paired].CompareWith(b[paired])) ++paired;
    if (paired == a.size()) return true;
    const auto hasEqualIn = [](const T& item, const std::vector<T>& list) {
        return std::any_of(list.begin(), list.end(),
                           [&](const T& candidate) { return item.CompareWith(candidate); });
    };
    const auto rest = static_cast<std::ptrdiff_t>(paired);
    return std::all_of(a.begin() + rest, a.end(), [&](const T& x) { return hasEqualIn(x, b); }) &&
           std::all_of(b.begin() + rest, b.end(), [&](const T& y) { return hasEqualIn(y, a); });
}

/// Both absent, or both present and matching in any order.
template <typename Optional>
bool MatchOptionalLists(const Optional& a, const Optional& b) {
    if (!a || !b) return !a && !b;
    return MatchInAnyOrder(a->Items, b->Items);
}

}  // namespace korvane::model
