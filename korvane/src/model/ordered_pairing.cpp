/*
 * Pairs equal keys of two lists without crossing pairs. PairInOrder numbers the keys, then either
 * fills a table of longest common subsequence lengths and walks it from the front, or hands long
 * lists to PairGreedily, which saves memory but may find fewer pairs.
 */
#include "model/ordered_pairing.hpp"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace korvane::model {

namespace {

// Above this many table cells the pairing goes greedily instead.
constexpr std::size_t kMostCells = std::size_t{1} << 22;

// Each element of mine takes the earliest equal place not before next. An early match far back
// blocks later ones: X, A, B against A, B, X pairs only X, where the table would pair A and B.
std::vector<std::optional<std::size_t>> PairGreedily(const std::vector<std::uint32_t>& mine,
                                                     const std::vector<std::uint32_t>& theirs) {
    std::unordered_map<std::uint32_t, std::vector<std::size_t>> places;
    for (std::size_t j = 0; j < theirs.size(); ++j) places[theirs[j]].push_back(j);
    std::vector<std::optional<std::size_t>> partner(theirs.size());
    std::size_t next = 0;  // first element of `theirs` still free to pair
    for (std::size_t i = 0; i < mine.size(); ++i) {
        const auto found = places.find(mine[i]);
        if (found == places.end()) continue;
        const auto at = std::lower_bound(found->second.begin(), found->second.end(), next);
        if (at == found->second.end()) continue;
        partner[*at] = i;
        next = *at + 1;
    }
    return partner;
}

}  // namespace

std::vector<std::optional<std::size_t>> PairInOrder(const std::vector<std::string>& mine,
                                                    const std::vector<std::string>& theirs) {
    // Keys as numbers, so that the table compares numbers.
    std::unordered_map<std::string, std::uint32_t> numbers;
    const auto number = [&](const std::string& key) {
        // A repeated key keeps its first number, as emplace does not overwrite.
        return numbers.emplace(key, static_cast<std::uint32_t>(numbers.size())).first->second;
    };
    std::vector<std::uint32_t> a, b;
    a.reserve(mine.size());
    b.reserve(theirs.size());
    for (const std::string& key : mine) a.push_back(number(key));
    for (const std::string& key : theirs) b.push_back(number(key));

    const std::size_t n = a.size();
    const std::size_t m = b.size();
    // Dividing keeps the size test from overflowing. Two lists of 2047 keys still use the table;
    // two of 2048 do not.
    if (n != 0 && m != 0 && (n + 1) > kMostCells / (m + 1)) return PairGreedily(a, b);

    // length[i][j]: most pairs between a[i..] and b[j..].
    std::vector<std::uint32_t> length((n + 1) * (m + 1), 0);
    const auto at = [&](std::size_t i, std::size_t j) -> std::uint32_t& {
        return length[i * (m + 1) + j];
    };
    // Filled from the back, since each cell reads the next row and column; the extra last row and
    // column stay 0 for an exhausted list.
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = m; j-- > 0;) {
            at(i, j) = a[i] == b[j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
        }
    }
    std::vector<std::optional<std::size_t>> partner(m);
    for (std::size_t i = 0, j = 0; i < n && j < m;) {
        if (a[i] == b[j]) {
            partner[j] = i;
            ++i;
            ++j;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            ++i;
        } else {
            ++j;
        }
    }
    return partner;
}

}  // namespace korvane::model
