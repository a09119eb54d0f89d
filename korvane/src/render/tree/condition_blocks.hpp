#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace korvane {

/// How one kind of output opens and closes the block of a condition.
struct BlockStyle {
    std::function<void(const std::string& condition)> open;
    std::function<void()> close;
};

/// The "sif"/"endif" blocks of the tree files: `deep` grows by 4 inside a block; each line goes
/// to `P` and then to `PER` (either may be null).
BlockStyle TreeBlockStyle(std::ostream* P, std::ostream* PER, int& deep);

/// The "if (...)" blocks of the menu files, as lines appended to `lines`; `deep` grows by 4
/// inside a block.
BlockStyle MenuBlockStyle(std::vector<std::string>& lines, int& deep);

/// The condition blocks of a run of items inside a parent condition: an item whose condition
/// is the parent's stands outside any block, neighbours with the same condition share one.
class ConditionBlocks {
public:
    ConditionBlocks(std::string parent, BlockStyle style);

    /// Closes the open block when `condition` differs from it and opens the block of
    /// `condition` unless it is the parent's; true when it opened one.
    bool Enter(const std::string& condition);
    /// Closes the open block, if any.
    void Finish();
    /// Whether a block is open.
    bool IsOpen() const { return mCurrent != mParent; }

private:
    std::string mParent;
    std::string mCurrent;
    BlockStyle mStyle;
};

}  // namespace korvane
