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
// skipped, and their instances would be lost, so they stay apart. Each run of neighbours is
// gathered first and its items sorted once: later neighbours' items come first among equals,
// as if each neighbour had been merged into the next in turn.
}  // namespace

void MergeNeighbours(std::vector<SubSystem>& subSystems) {
    std::vector<SubSystem> kept;
    kept.reserve(subSystems.size());
    for (std::size_t start = 0; start < subSystems.size();) {
        const std::string stem = NameStem(subSystems[start].Name().value_or(""));
        std::size_t end = start + 1;
        while (!stem.empty() && end < subSystems.size() &&
               NameStem(subSystems[end].Name().value_or("")) == stem) {
            ++end;
        }
        if (end - start == 1) {
            kept.push_back(std::move(subSystems[start]));
            start = end;
            continue;
        }
        // Each item takes its own subsystem's condition; the joined one covers them all.
        stampConditions(subSystems[start]);
        std::size_t itemCount = subSystems[start].Items.size();
        for (std::size_t k = start + 1; k < end; ++k) {
            stampConditions(subSystems[k]);
            joinConditions(subSystems[k], subSystems[k - 1]);
            itemCount += subSystems[k].Items.size();
        }
        SubSystem& merged = subSystems[end - 1];
        merged.setName(stem);
        std::vector<SubSystemItem> items;
        items.reserve(itemCount);
        for (std::size_t k = end; k-- > start;) {
            for (SubSystemItem& item : subSystems[k].Items) items.push_back(std::move(item));
            subSystems[k].Items.clear();
        }
        std::stable_sort(items.begin(), items.end(),
                         [](const SubSystemItem& a, const SubSystemItem& b) {
                             return SubTreeAlphabetically{}.Compare(a, b) < 0;
                         });
        merged.Items = std::move(items);
        kept.push_back(std::move(merged));
        start = end;
    }
    subSystems = std::move(kept);
}

}  // namespace korvane
