#include "render/tree/condition_blocks.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace korvane {
namespace {

struct Case {
    const char* label;
    std::string parent;
    std::vector<std::string> conditions;
    std::string tree;
};

// Each item is written as "item <condition>" at the depth the blocks leave.
TEST(ConditionBlocks, OpensOneBlockPerRunOfEqualConditionsOutsideTheParent) {
    const Case cases[] = {
        {"no blocks under the parent's condition", "P", {"P", "P"}, "item P\nitem P\n"},
        {"neighbours share a block",
         "",
         {"A", "A", "B"},
         "sif A\n    item A\n    item A\nendif\nsif B\n    item B\nendif\n"},
        {"the parent's condition between blocks",
         "P",
         {"A", "P", "A"},
         "sif A\n    item A\nendif\nitem P\nsif A\n    item A\nendif\n"},
        {"nothing to write", "", {}, ""},
    };
    for (const Case& c : cases) {
        std::ostringstream P;
        std::ostringstream PER;
        int deep = 0;
        ConditionBlocks blocks(c.parent, TreeBlockStyle(&P, &PER, deep));
        for (const std::string& condition : c.conditions) {
            blocks.Enter(condition);
            P << std::string(static_cast<std::size_t>(deep), ' ') << "item " << condition << "\n";
            PER << std::string(static_cast<std::size_t>(deep), ' ') << "item " << condition << "\n";
        }
        blocks.Finish();
        EXPECT_EQ(P.str(), c.tree) << c.label;
        EXPECT_EQ(PER.str(), c.tree) << c.label;
        EXPECT_EQ(deep, 0) << c.label;
    }
}

TEST(ConditionBlocks, MenuBlocksAreIfLinesWithParentheses) {
    std::vector<std::string> lines;
    int deep = 8;
    ConditionBlocks blocks("", MenuBlockStyle(lines, deep));
    EXPECT_TRUE(blocks.Enter("cpuis(\"A\")"));
    EXPECT_TRUE(blocks.IsOpen());
    EXPECT_FALSE(blocks.Enter("cpuis(\"A\")"));  // the same block goes on
    EXPECT_EQ(deep, 12);
    blocks.Finish();
    EXPECT_FALSE(blocks.IsOpen());
    EXPECT_EQ(lines, (std::vector<std::string>{"        if (cpuis(\"A\"))\n", "        (\n",
                                               "        )\n"}));
    EXPECT_EQ(deep, 8);
}

}  // namespace
}  // namespace korvane
