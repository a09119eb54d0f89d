/*
 * Drives ConditionBlocks, which turns a sequence of conditions into opened, shared and closed
 * blocks, and compares the text it leaves. The caller names an item's condition with Enter, Start
 * or Branch before writing the item, and Finish closes a block still open. Blocks and items share
 * one IndentedWriter: the blocks move its depth, so an item written straight to it is indented by
 * the block it falls in.
 */
#include "render/tree/condition_blocks.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvane {
namespace {

struct Case {
    const char* label;
    // Items whose condition equals this one are written bare, without a block around them.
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
        IndentedWriter out(&P, &PER, 0);
        ConditionBlocks blocks(c.parent, TreeBlockStyle(out));
        for (const std::string& condition : c.conditions) {
            // Enter has to come before the item, since it closes the former block and sets the
            // item's depth. For A, A, B the second call writes nothing and the third writes endif
            // and then sif B.
            blocks.Enter(condition);
            out.Line("item " + condition + "\n");
        }
        blocks.Finish();
        EXPECT_EQ(P.str(), c.tree) << c.label;
        EXPECT_EQ(PER.str(), c.tree) << c.label;
        // A depth back at its start shows that closing took back every step that opening added.
        EXPECT_EQ(out.Depth(), 0) << c.label;
    }
}

// One step of a chain test: "enter", "start" or "branch" with a condition, then an item line.
struct Step {
    // Compared by text in the loop of the test below; a word other than the three would call
    // nothing on the blocks and still write the item.
    const char* action;
    std::string condition;
};

struct ChainCase {
    const char* label;
    std::vector<Step> steps;
    std::string tree;
};

TEST(ConditionBlocks, ChainsTakeElifBranchesAndCloseOnce) {
    const ChainCase cases[] = {
        {"a chain of three branches",
         {{"start", "A"}, {"branch", "B"}, {"branch", "C"}},
         "    sif A\n        item A\n    elif B\n        item B\n    elif C\n        item C\n"
         "    endif\n"},
        {"an item under the parent's condition closes the chain",
         {{"start", "A"}, {"branch", "B"}, {"enter", "P"}, {"start", "A"}},
         "    sif A\n        item A\n    elif B\n        item B\n    endif\n    item P\n"
         "    sif A\n        item A\n    endif\n"},
        {"a new chain for the same condition closes the open one",
         {{"start", "A"}, {"start", "A"}},
         "    sif A\n        item A\n    endif\n    sif A\n        item A\n    endif\n"},
    };
    for (const ChainCase& c : cases) {
        std::ostringstream P;
        std::ostringstream PER;
        // Starting at 4 shows that the blocks build on the writer's depth: sif, elif and endif
        // stand at 4, items in a block at 8.
        IndentedWriter out(&P, &PER, 4);
        ConditionBlocks blocks("P", TreeBlockStyle(out));
        for (const Step& step : c.steps) {
            const std::string action = step.action;
            // Start closes an open chain even when the condition is the same, where Enter would go
            // on in the open block.
            if (action == "start") blocks.Start(step.condition);
            if (action == "branch") blocks.Branch(step.condition);
            if (action == "enter") blocks.Enter(step.condition);
            out.Line("item " + step.condition + "\n");
        }
        blocks.Finish();
        EXPECT_FALSE(blocks.IsOpen()) << c.label;
        EXPECT_EQ(P.str(), c.tree) << c.label;
        EXPECT_EQ(PER.str(), c.tree) << c.label;
        EXPECT_EQ(out.Depth(), 4) << c.label;
    }
}

TEST(ConditionBlocks, BranchNeedsAnOpenChain) {
    std::ostringstream P;
    IndentedWriter out(&P, nullptr, 0);
    ConditionBlocks tree("", TreeBlockStyle(out));
    // No sif is open that an elif could continue. The throw comes before anything is written,
    // which the empty text at the end confirms.
    EXPECT_THROW(tree.Branch("A"), std::logic_error);
    std::vector<std::string> lines;
    IndentedWriter menuOut(lines, 0);
    ConditionBlocks menu("", MenuBlockStyle(menuOut));
    // A block is opened first, so the throw that follows comes from the menu style and not from a
    // missing block.
    menu.Enter("A");
    EXPECT_THROW(menu.Branch("B"), std::logic_error);  // menus have no else branches
    EXPECT_EQ(P.str(), "");
}

// Leave closes the block before the caller writes between blocks; Enter then opens the next.
TEST(ConditionBlocks, LeaveClosesBeforeTextBetweenBlocks) {
    std::ostringstream P;
    IndentedWriter out(&P, nullptr, 0);
    ConditionBlocks blocks("", TreeBlockStyle(out));
    // The second A shows that Leave keeps a block open for an equal condition, so that blank line
    // falls inside it. B closes the block first, and its blank line stands between endif and sif
    // B. The last condition equals the empty parent, so its item gets no block.
    for (const char* condition : {"A", "A", "B", ""}) {
        blocks.Leave(condition);
        out.Text("\n");
        blocks.Enter(condition);
        out.Line(std::string("item ") + condition + "\n");
    }
    blocks.Finish();
    EXPECT_EQ(P.str(),
              "\nsif A\n    item A\n\n    item A\nendif\n\nsif B\n    item B\nendif\n\nitem \n");
}

TEST(ConditionBlocks, MenuBlocksAreIfLinesWithParentheses) {
    std::vector<std::string> lines;
    IndentedWriter out(lines, 8);
    ConditionBlocks blocks("", MenuBlockStyle(out));
    EXPECT_TRUE(blocks.Enter("cpuis(\"A\")"));
    EXPECT_TRUE(blocks.IsOpen());
    EXPECT_FALSE(blocks.Enter("cpuis(\"A\")"));  // the same block goes on
    // The open block adds one step of four to the start depth of 8.
    EXPECT_EQ(out.Depth(), 12);
    blocks.Finish();
    EXPECT_FALSE(blocks.IsOpen());
    EXPECT_EQ(lines, (std::vector<std::string>{"        if (cpuis(\"A\"))\n", "        (\n",
                                               "        )\n"}));
    EXPECT_EQ(out.Depth(), 8);
}

}  // namespace
}  // namespace korvane
