#include "prepare/neighbour_merge.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <variant>

#include "model/comparers.hpp"
#include "text/name_parts.hpp"
#include "text/condition_terms.hpp"

namespace korvane {
namespace {

// The joined subsystem exists wherever either neighbour does; keeping the current one's
// condition alone would hide the other neighbour's instances on the devices only it has.
void joinConditions(SubSystem& current, const SubSystem& previous) {
    if (current.sifCondition.empty() || previous.sifCondition.empty()) {
        current.sifCondition.clear();
        current.sifElements = 0;
        return;
    }
    current.sifCondition = sortAndRemoveDuplicatesFromSifCondition(current.sifCondition + "||" +
                                                                   previous.sifCondition);
    current.sifElements =
        static_cast<std::int32_t>(explodeSifCondition(current.sifCondition).size());
}

// Items that merging left unmarked exist wherever their subsystem does; once they move into a
// joined subsystem they carry that subsystem's condition themselves, or they would show on the
// devices of the other neighbour too.
void stampConditions(SubSystem& sub) {
    if (sub.sifCondition.empty()) return;
    for (SubSystemItem& item : sub.Items) {
        std::visit(
            [&](auto& element) {
                if (!element->sifCondition.empty()) return;
                element->sifCondition = sub.sifCondition;
                element->sifElements = sub.sifElements;
            },
            item);
    }
}

// Neighbours whose names have the same stem become one subsystem named by the stem. Names
// without a letter or "_" have no stem: joined, they would get the empty name, which is
// skipped, and their instances would be lost, so they stay apart.
}  // namespace

void MergeNeighbours(std::vector<SubSystem>& subSystems) {
    std::vector<bool> removed(subSystems.size(), false);
    for (std::size_t i = 1; i < subSystems.size(); ++i) {
        SubSystem& previous = subSystems[i - 1];
        SubSystem& current = subSystems[i];
        const std::string stem = NameStem(current.Name().value_or(""));
        if (stem.empty() || stem != NameStem(previous.Name().value_or(""))) continue;
        current.setName(stem);
        stampConditions(current);
        stampConditions(previous);
        joinConditions(current, previous);
        for (SubSystemItem& item : previous.Items) current.Items.push_back(std::move(item));
        previous.Items.clear();
        std::stable_sort(current.Items.begin(), current.Items.end(),
                         [](const SubSystemItem& a, const SubSystemItem& b) {
                             return SubTreeAlphabetically{}.Compare(a, b) < 0;
                         });
        removed[i - 1] = true;
    }
    std::vector<SubSystem> kept;
    kept.reserve(subSystems.size());
    for (std::size_t i = 0; i < subSystems.size(); ++i) {
        if (!removed[i]) kept.push_back(std::move(subSystems[i]));
    }
    subSystems = std::move(kept);
}

}  // namespace korvane
