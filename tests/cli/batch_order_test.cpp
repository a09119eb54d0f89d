#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "batch.hpp"

namespace {

// Batch starts the largest files first; files of one size in the order they were found.
TEST(BatchOrder, LargestFirstAndStableAmongEquals) {
    struct Case {
        std::vector<std::uintmax_t> sizes;
        std::vector<std::size_t> want;
    };
    const std::vector<Case> cases = {
        {{}, {}},
        {{5}, {0}},
        {{10, 30, 20, 30}, {1, 3, 2, 0}},
        {{1, 1, 1}, {0, 1, 2}},
        {{0, 4000000, 700000}, {1, 2, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(korvane::cli::LargestFirst(c.sizes), c.want);
}

}  // namespace
