#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "svd/stages/name_table.hpp"

namespace tessaly {

/// A derivedFrom noted in one scope: the deriving element's position and the name it gives.
struct NotedReference {
    std::size_t position;
    std::string name;
};

/// Positions in an order in which every base comes before the elements that derive from it,
/// and which positions lie on a cycle of references. `baseOf[i]` is the base of element i.
struct DerivationOrder {
    std::vector<std::size_t> order;
    std::vector<bool> onCycle;
};

/// Each element names at most one base, so every chain either ends or runs into one cycle.
inline DerivationOrder OrderDerivations(const std::vector<std::optional<std::size_t>>& baseOf) {
    enum class State { Unseen, OnPath, Done };
    DerivationOrder result{{}, std::vector<bool>(baseOf.size(), false)};
    result.order.reserve(baseOf.size());
    std::vector<State> state(baseOf.size(), State::Unseen);
    std::vector<std::size_t> path;
    for (std::size_t start = 0; start < baseOf.size(); ++start) {
        if (state[start] != State::Unseen) continue;
        path.clear();
        std::optional<std::size_t> next = start;
        while (next && state[*next] == State::Unseen) {
            state[*next] = State::OnPath;
            path.push_back(*next);
            next = baseOf[*next];
        }
        if (next && state[*next] == State::OnPath) {
            for (auto it = path.rbegin(); it != path.rend(); ++it) {
                result.onCycle[*it] = true;
                if (*it == *next) break;
            }
        }
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            state[*it] = State::Done;
            result.order.push_back(*it);
        }
    }
    return result;
}

/// Resolves the references noted in one scope of `count` elements, whatever their order in
/// the document: `missing(ref)` and `cycle(ref)` report in document order, then `apply(derived,
/// base)` runs with every base complete before it is used. Elements on a cycle keep their own
/// content.
template <class Missing, class Cycle, class Apply>
void ResolveReferences(std::size_t count, const std::vector<NotedReference>& noted,
                       const NameTable& table, Missing&& missing, Cycle&& cycle, Apply&& apply) {
    if (noted.empty()) return;
    std::vector<std::optional<std::size_t>> baseOf(count);
    for (const NotedReference& ref : noted) baseOf[ref.position] = table.Find(ref.name);
    const DerivationOrder plan = OrderDerivations(baseOf);
    for (const NotedReference& ref : noted) {
        if (!baseOf[ref.position]) {
            missing(ref);
        } else if (plan.onCycle[ref.position]) {
            cycle(ref);
        }
    }
    for (const std::size_t position : plan.order) {
        if (baseOf[position] && !plan.onCycle[position]) apply(position, *baseOf[position]);
    }
}

}  // namespace tessaly
