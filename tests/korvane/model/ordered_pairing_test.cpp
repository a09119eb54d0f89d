#include "model/merge/ordered_pairing.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace korvane::model {
namespace {

using Partners = std::vector<std::optional<std::size_t>>;

// Pairs keep the order of both lists: what one device lists out of the other's order stays
// unpaired, and as many elements as possible pair.
TEST(OrderedPairing, PairsEqualKeysInTheOrderOfBothLists) {
    struct Case {
        std::vector<std::string> mine, theirs;
        Partners want;  // per element of theirs
    };
    const std::optional<std::size_t> none;
    const std::vector<Case> cases = {
        {{"A", "B", "C"}, {"A", "B", "C"}, {0, 1, 2}},
        {{"A", "C"}, {"A", "B", "C"}, {0, none, 1}},
        {{"A", "B"}, {"B", "A"}, {1, none}},
        {{"X", "X"}, {"X"}, {0}},
        {{"X"}, {"Y", "X", "X"}, {none, none, 0}},  // equal tails pair first
        {{"A", "B", "C"}, {"B", "C", "A"}, {1, 2, none}},
        {{}, {"A"}, {none}},
        {{"A"}, {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PairInOrder(c.mine, c.theirs), c.want) << c.mine.size() << " " << c.theirs.size();
    }
}

// Lists too long for the full table still pair in order.
TEST(OrderedPairing, LongListsPairInOrderToo) {
    std::vector<std::string> mine, theirs;
    for (int i = 0; i < 3000; ++i) mine.push_back("P" + std::to_string(i));
    theirs = mine;
    theirs.erase(theirs.begin() + 10);
    std::swap(theirs[100], theirs[200]);
    const Partners partners = PairInOrder(mine, theirs);
    ASSERT_EQ(partners.size(), theirs.size());
    std::size_t paired = 0;
    std::optional<std::size_t> last;
    for (std::size_t j = 0; j < partners.size(); ++j) {
        if (!partners[j]) continue;
        ++paired;
        EXPECT_EQ(mine[*partners[j]], theirs[j]);
        if (last) {
            EXPECT_GT(*partners[j], *last);
        }
        last = partners[j];
    }
    EXPECT_GE(paired, theirs.size() - 2);
}

}  // namespace
}  // namespace korvane::model
