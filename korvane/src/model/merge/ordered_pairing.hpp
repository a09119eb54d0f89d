#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace korvane::model {

/// Pairs elements of `mine` and `theirs` that have equal keys so that the pairs keep the order
/// of both lists (as many pairs as a common subsequence of the keys can give; a close number
/// for very long lists). For each element of `theirs`, the index of its partner in `mine`, or
/// none.
std::vector<std::optional<std::size_t>> PairInOrder(const std::vector<std::string>& mine,
                                                    const std::vector<std::string>& theirs);

}  // namespace korvane::model
