/*
 * Groups a run of items into condition blocks, so that neighbours with the same condition share
 * one. The current condition equals the parent's whenever no block is open, and the style's
 * callbacks write the text around the items. Callers enter each item's condition in order and
 * finish with Finish, since destruction closes nothing.
 */
#include "render/tree/condition_blocks.hpp"

#include <stdexcept>
#include <utility>

namespace korvane {

// The callbacks keep a reference to the writer, so it must outlive the style and every
// ConditionBlocks holding it.
BlockStyle TreeBlockStyle(IndentedWriter& out) {
    return {[&out](const std::string& condition) {
                out.Line("sif " + condition + "\n");
                out.Deeper();
            },
            [&out] {
                out.Shallower();
                out.Line("endif\n");
            },
            [&out](const std::string& condition) {
                out.Shallower();
                out.Line("elif " + condition + "\n");
                out.Deeper();
            }};
}

BlockStyle MenuBlockStyle(IndentedWriter& out) {
    return {[&out](const std::string& condition) {
                out.Line("if (" + condition + ")\n");
                out.Line("(\n");
                out.Deeper();
            },
            [&out] {
                out.Shallower();
                out.Line(")\n");
            },
            {}};
}

ConditionBlocks::ConditionBlocks(std::string parent, BlockStyle style)
    : mParent(std::move(parent)), mCurrent(mParent), mStyle(std::move(style)) {}

bool ConditionBlocks::Enter(const std::string& condition) {
    // Leave falls back to the parent's condition, so the next test covers both the shared block
    // and the parent's: with "B" open under "A", entering "A" closes "B" and returns false.
    Leave(condition);
    if (condition == mCurrent) return false;
    Start(condition);
    return true;
}

void ConditionBlocks::Leave(const std::string& condition) {
    if (condition != mCurrent) Finish();
}

void ConditionBlocks::Start(const std::string& condition) {
    Finish();
    mCurrent = condition;
    mOpen = true;
    mStyle.open(condition);
}

void ConditionBlocks::Branch(const std::string& condition) {
    // Only an open block has a chain to extend, and only a style with branches can.
    if (!mOpen || !mStyle.branch) throw std::logic_error("no chain to branch: " + condition);
    mCurrent = condition;
    mStyle.branch(condition);
}

void ConditionBlocks::Finish() {
    if (mOpen) mStyle.close();
    mOpen = false;
    mCurrent = mParent;
}

}  // namespace korvane
