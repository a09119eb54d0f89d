#include "model/merge/ordered_pairing.hpp"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace korvane::model {

namespace {

// Above this many table cells the pairing goes greedily instead.
constexpr std::size_t kMostCells = std::size_t{1} << 22;

using Partners = std::vector<std::optional<std::size_t>>;

// Pairs a[a0, a1) with b[b0, b1) greedily, for lists too long for the table.
void PairGreedily(const std::vector<std::uint32_t>& a, std::size_t a0, std::size_t a1,
                  const std::vector<std::uint32_t>& b, std::size_t b0, std::size_t b1,
                  Partners& partner) {
    std::unordered_map<std::uint32_t, std::vector<std::size_t>> places;
    for (std::size_t j = b0; j < b1; ++j) places[b[j]].push_back(j);
    std::size_t next = b0;  // first element of `b` still free to pair
    for (std::size_t i = a0; i < a1; ++i) {
        const auto found = places.find(a[i]);
        if (found == places.end()) continue;
        const auto at = std::lower_bound(found->second.begin(), found->second.end(), next);
        if (at == found->second.end()) continue;
        partner[*at] = i;
        next = *at + 1;
    }
}

// Pairs a[a0, a1) with b[b0, b1) as a longest common subsequence.
void PairByTable(const std::vector<std::uint32_t>& a, std::size_t a0, std::size_t a1,
                 const std::vector<std::uint32_t>& b, std::size_t b0, std::size_t b1,
                 Partners& partner) {
    const std::size_t n = a1 - a0;
    const std::size_t m = b1 - b0;
    // length[i][j]: most pairs between a[a0 + i ..] and b[b0 + j ..].
    std::vector<std::uint32_t> length((n + 1) * (m + 1), 0);
    const auto at = [&](std::size_t i, std::size_t j) -> std::uint32_t& {
        return length[i * (m + 1) + j];
    };
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = m; j-- > 0;) {
            at(i, j) = a[a0 + i] == b[b0 + j] ? at(i + 1, j + 1) + 1
                                              : std::max(at(i + 1, j), at(i, j + 1));
        }
    }
    for (std::size_t i = 0, j = 0; i < n && j < m;) {
        if (a[a0 + i] == b[b0 + j]) {
            partner[b0 + j] = a0 + i;
            ++i;
            ++j;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            ++i;
        } else {
            ++j;
        }
    }
}

}  // namespace

std::vector<std::optional<std::size_t>> PairInOrder(const std::vector<std::string>& mine,
                                                    const std::vector<std::string>& theirs) {
    // Keys as numbers, so that the table compares numbers.
    std::unordered_map<std::string, std::uint32_t> numbers;
    const auto number = [&](const std::string& key) {
        return numbers.emplace(key, static_cast<std::uint32_t>(numbers.size())).first->second;
    };
    std::vector<std::uint32_t> a, b;
    a.reserve(mine.size());
    b.reserve(theirs.size());
    for (const std::string& key : mine) a.push_back(number(key));
    for (const std::string& key : theirs) b.push_back(number(key));

    // Equal heads and tails pair at once; only the part between needs the table.
    std::size_t a0 = 0, b0 = 0, a1 = a.size(), b1 = b.size();
    Partners partner(b.size());
    for (; a0 < a1 && b0 < b1 && a[a0] == b[b0]; ++a0, ++b0) partner[b0] = a0;
    for (; a1 > a0 && b1 > b0 && a[a1 - 1] == b[b1 - 1]; --a1, --b1) partner[b1 - 1] = a1 - 1;
    const std::size_t n = a1 - a0;
    const std::size_t m = b1 - b0;
    if (n != 0 && m != 0 && (n + 1) > kMostCells / (m + 1)) {
        PairGreedily(a, a0, a1, b, b0, b1, partner);
    } else {
        PairByTable(a, a0, a1, b, b0, b1, partner);
    }
    return partner;
}

}  // namespace korvane::model
