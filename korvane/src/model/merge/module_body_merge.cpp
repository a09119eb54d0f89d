/*
 * Joins two module bodies in place by walking their trees of sub-slice nodes in step.
 * CanJoinBodies must have accepted the pair first, because JoinBodies relies on the equal shape
 * without testing it again. JoinGroups cuts each level into runs of slices between sub-slice
 * nodes, hands each run to MergeRun and recurses at each node. Target slices are moved through the
 * merge while source slices are copied, so the source keeps its own.
 */
#include "model/merge/module_body_merge.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "model/merge/condition_marks.hpp"

namespace korvane::model {

namespace {

using SliceList = std::vector<std::unique_ptr<SubModuleContainer>>;

bool SameShape(const SubModule& a, const SubModule& b) {
    if (a.Name() != b.Name()) return false;
    auto ia = a.Items.begin();
    auto ib = b.Items.begin();
    // Walks the sub-slice children of both in step; slices between them do not count.
    for (;;) {
        while (ia != a.Items.end() &&
               std::holds_alternative<std::unique_ptr<SubModuleContainer>>(*ia))
            ++ia;
        while (ib != b.Items.end() &&
               std::holds_alternative<std::unique_ptr<SubModuleContainer>>(*ib))
            ++ib;
        // Trailing slices are already skipped, so both lists must end together: [slice, A, B] fits
        // [A, slice, B], but [A] does not fit [A, B].
        if (ia == a.Items.end() || ib == b.Items.end())
            return ia == a.Items.end() && ib == b.Items.end();
        if (!SameShape(*std::get<std::unique_ptr<SubModule>>(*ia),
                       *std::get<std::unique_ptr<SubModule>>(*ib)))
            return false;
        ++ia;
        ++ib;
    }
}

bool SameSlice(const SubModuleContainer& a, const SubModuleContainer& b) {
    return a.mOffset == b.mOffset && a.mSize == b.mSize && a.Name == b.Name && a.CompareWith(b);
}

bool HasRegisters(const SubModuleContainer& slice) {
    return slice.registers && !slice.registers->Items.empty();
}

// Candidates are looked up by offset and key register name before the full comparison.
std::string MatchKey(const SubModuleContainer& slice) {
    // front() needs a non-empty register list, so callers test HasRegisters first.
    const auto& keyName = slice.registers->Items.front().ShortName;
    std::string key = std::to_string(slice.mOffset);
    // Offset 16 with key register CTRL gives "16:CTRL", without a name "16-". Slices sharing a key
    // are still told apart by SameSlice.
    key += keyName ? ":" + *keyName : "-";
    return key;
}

void MergeRun(SliceList& run, const std::vector<const SubModuleContainer*>& sourceRun,
              const std::string& sourceTerm) {
    std::unordered_map<std::string, std::vector<std::size_t>> candidates;
    for (std::size_t i = 0; i < sourceRun.size(); ++i) {
        if (HasRegisters(*sourceRun[i])) candidates[MatchKey(*sourceRun[i])].push_back(i);
    }
    // Each source slice can match once; of two equal target slices, the second needs a second
    // equal source slice.
    std::vector<bool> used(sourceRun.size(), false);
    for (const auto& slice : run) {
        if (!HasRegisters(*slice)) continue;
        const auto found = candidates.find(MatchKey(*slice));
        if (found == candidates.end()) continue;
        for (const std::size_t i : found->second) {
            if (!used[i] && SameSlice(*slice, *sourceRun[i])) {
                used[i] = true;
                AddDevice(*slice, sourceTerm);
                break;
            }
        }
    }
    const std::size_t before = run.size();
    // Unmatched source slices, including those without registers, are copied because the source is
    // const and keeps its own.
    for (std::size_t i = 0; i < sourceRun.size(); ++i) {
        if (used[i]) continue;
        auto added = std::make_unique<SubModuleContainer>(*sourceRun[i]);
        added->sifCondition = sourceTerm;
        added->sifElements = 1;
        run.push_back(std::move(added));
    }
    // A run that gained nothing keeps its order, even if its offsets are not ascending. Otherwise
    // 0, 8 plus an added 4 becomes 0, 4, 8, and at equal offsets the stable sort leaves target
    // slices ahead of added ones.
    if (run.size() != before) {
        std::stable_sort(run.begin(), run.end(),
                         [](const auto& a, const auto& b) { return a->mOffset < b->mOffset; });
    }
}

void JoinGroups(SubModule& target, const SubModule& source, const std::string& targetCondition,
                const std::string& sourceTerm) {
    std::vector<SubModuleItem> joined;
    joined.reserve(target.Items.size());
    auto sourceItem = source.Items.begin();
    SliceList run;
    std::vector<const SubModuleContainer*> sourceRun;
    // Moves the merged run into the joined items; called at each sub-slice node and at the end.
    const auto flushRun = [&] {
        // Collects source slices up to the next sub-slice node or the end, leaving sourceItem
        // there. The run may be empty on either side.
        while (sourceItem != source.Items.end()) {
            const auto* slice = std::get_if<std::unique_ptr<SubModuleContainer>>(&*sourceItem);
            if (!slice) break;
            sourceRun.push_back(slice->get());
            ++sourceItem;
        }
        MergeRun(run, sourceRun, sourceTerm);
        for (auto& slice : run) joined.emplace_back(std::move(slice));
        run.clear();
        sourceRun.clear();
    };
    for (SubModuleItem& item : target.Items) {
        if (auto* slice = std::get_if<std::unique_ptr<SubModuleContainer>>(&item)) {
            // A count of 0 means no condition yet. It is filled in before MergeRun, so that
            // AddDevice extends a condition already naming the target's devices.
            if ((*slice)->sifElements == 0) {
                (*slice)->sifCondition = targetCondition;
                (*slice)->sifElements = CountConditionTerms(targetCondition);
            }
            run.push_back(std::move(*slice));
            continue;
        }
        // Must come before sourceItem is dereferenced, since it moves the iterator past the
        // source's slices to the matching node.
        flushRun();
        // Same shape: the next source item is the matching sub-slice node.
        auto& group = std::get<std::unique_ptr<SubModule>>(item);
        JoinGroups(*group, *std::get<std::unique_ptr<SubModule>>(*sourceItem), targetCondition,
                   sourceTerm);
        ++sourceItem;
        joined.emplace_back(std::move(group));
    }
    flushRun();
    // Replaced only after the loop, which iterates over target.Items and leaves moved-from
    // pointers in it.
    target.Items = std::move(joined);
}

}  // namespace

bool CanJoinBodies(const Module& target, const Module& source) {
    if (!target.SubModules || !source.SubModules) return !target.SubModules && !source.SubModules;
    return SameShape(*target.SubModules, *source.SubModules);
}

void JoinBodies(Module& target, const Module& source, const std::string& targetCondition,
                const std::string& sourceTerm) {
    if (!target.SubModules || !source.SubModules) return;
    JoinGroups(*target.SubModules, *source.SubModules, targetCondition, sourceTerm);
}

}  // namespace korvane::model
