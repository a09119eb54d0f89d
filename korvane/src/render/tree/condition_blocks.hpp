#pragma once

#include <functional>
#include <string>

#include "render/indented_writer.hpp"

namespace korvane {

/// How one kind of output opens and closes the block of a condition; `branch` (which may be
/// empty) turns an open block into the next branch of its chain.
struct BlockStyle {
    std::function<void(const std::string& condition)> open;
    std::function<void()> close;
    std::function<void(const std::string& condition)> branch;
};

/// The "sif"/"elif"/"endif" blocks of the tree files and of the module bodies, one step deeper
/// inside.
BlockStyle TreeBlockStyle(IndentedWriter& out);

/// The "if (...)" blocks of the menu files, one step deeper inside.
BlockStyle MenuBlockStyle(IndentedWriter& out);

/// The condition blocks of a run of items inside a parent condition: an item whose condition
/// is the parent's stands outside any block, neighbours with the same condition share one.
class ConditionBlocks {
public:
    ConditionBlocks(std::string parent, BlockStyle style);

    /// Closes the open block when `condition` differs from it and opens the block of
    /// `condition` unless it is the parent's; true when it opened one.
    bool Enter(const std::string& condition);
    /// Closes the open block unless `condition` is its own, for a caller that writes between
    /// the blocks before it enters `condition`.
    void Leave(const std::string& condition);
    /// Opens a block of its own for `condition` (not the parent's), closing the open one first
    /// even when it has the same condition.
    void Start(const std::string& condition);
    /// Turns the open block into the next branch of its chain, for `condition`.
    void Branch(const std::string& condition);
    /// Closes the open block, if any.
    void Finish();
    /// Whether a block is open.
    bool IsOpen() const { return mOpen; }

private:
    std::string mParent;
    std::string mCurrent;
    bool mOpen = false;
    BlockStyle mStyle;
};

}  // namespace korvane
