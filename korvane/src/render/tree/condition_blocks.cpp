#include "render/tree/condition_blocks.hpp"

#include <algorithm>
#include <utility>

namespace korvane {
namespace {

std::string blanks(int count) {
    return std::string(static_cast<std::size_t>(std::max(count, 0)), ' ');
}

}  // namespace

BlockStyle TreeBlockStyle(std::ostream* P, std::ostream* PER, int& deep) {
    const auto both = [P, PER](const std::string& text) {
        if (P != nullptr) *P << text;
        if (PER != nullptr) *PER << text;
    };
    return {[both, &deep](const std::string& condition) {
                both(blanks(deep) + "sif " + condition + "\n");
                deep += 4;
            },
            [both, &deep] {
                deep -= 4;
                both(blanks(deep) + "endif\n");
            }};
}

BlockStyle MenuBlockStyle(std::vector<std::string>& lines, int& deep) {
    return {[&lines, &deep](const std::string& condition) {
                lines.push_back(blanks(deep) + "if (" + condition + ")\n");
                lines.push_back(blanks(deep) + "(\n");
                deep += 4;
            },
            [&lines, &deep] {
                deep -= 4;
                lines.push_back(blanks(deep) + ")\n");
            }};
}

ConditionBlocks::ConditionBlocks(std::string parent, BlockStyle style)
    : mParent(std::move(parent)), mCurrent(mParent), mStyle(std::move(style)) {}

bool ConditionBlocks::Enter(const std::string& condition) {
    if (condition == mCurrent) return false;
    if (mCurrent != mParent) mStyle.close();
    mCurrent = condition;
    if (condition == mParent) return false;
    mStyle.open(condition);
    return true;
}

void ConditionBlocks::Finish() {
    if (mCurrent != mParent) mStyle.close();
    mCurrent = mParent;
}

}  // namespace korvane
