/*
 * Settles references between value blocks in two steps, so that the order of the description does
 * not matter. Note records the positions of the deriving block and its base while the scopes are
 * walked, and Resolve later orders the recorded pairs, works out the final entry list of each and
 * hands the lists out. Blocks are matched by the address of the list they hold, so a list must not
 * be replaced between the first lookup in Resolve and its last loop.
 */
#include "svd/stages/outer_block_references.hpp"

#include <memory>
#include <optional>
#include <unordered_map>

#include "svd/stages/derivation_order.hpp"

namespace tessaly {

bool OuterBlockReferences::Note(const EnumeratedValues& deriving, const std::string& name,
                                std::string cycleWarning) {
    const std::optional<std::size_t> from = m_index.Position(deriving);
    if (!from) return false;
    const std::optional<std::size_t> base = m_index.Nearest(*from, name);
    if (!base) return false;
    // Fields shared by array copies are walked once per copy.
    if (!m_notedPositions.insert(*from).second) return true;
    m_noted.push_back({*from, *base, std::move(cycleWarning)});
    return true;
}

void OuterBlockReferences::Resolve(const TopArchitecture& architecture) {
    if (m_noted.empty()) return;
    using Entries = std::shared_ptr<std::vector<EnumeratedValue>>;
    // Until now a noted block holds its own entries, and whatever derived from it inside a
    // field or through a path holds the same list.
    std::unordered_map<const std::vector<EnumeratedValue>*, std::size_t> notedByEntries;
    for (std::size_t i = 0; i < m_noted.size(); ++i) {
        notedByEntries.emplace(m_index.Block(m_noted[i].deriving).m_enumeratedValue.get(), i);
    }
    // Positions here count within m_noted, not within the index. An empty entry means that the
    // base waits for no other reference, so its present list is final.
    std::vector<std::optional<std::size_t>> baseOf(m_noted.size());
    for (std::size_t i = 0; i < m_noted.size(); ++i) {
        const auto waiting =
            notedByEntries.find(m_index.Block(m_noted[i].base).m_enumeratedValue.get());
        if (waiting != notedByEntries.end()) baseOf[i] = waiting->second;
    }
    const DerivationOrder plan = OrderDerivations(baseOf);
    for (std::size_t i = 0; i < m_noted.size(); ++i) {
        if (plan.onCycle[i]) {
            architecture.SendMessage(m_noted[i].cycleWarning,
                                     m_index.Block(m_noted[i].deriving).m_i_sourceElement,
                                     "derived-cycle");
        }
    }
    std::vector<Entries> taken(m_noted.size());
    for (const std::size_t i : plan.order) {
        if (plan.onCycle[i]) {
            taken[i] = m_index.Block(m_noted[i].deriving).m_enumeratedValue;
        } else if (baseOf[i]) {
            // The plan puts the base first, so its slot is filled: if A takes from B and B from C,
            // B's slot gets C's list and A's slot then gets the same one.
            taken[i] = taken[*baseOf[i]];
        } else {
            taken[i] = m_index.Block(m_noted[i].base).m_enumeratedValue;
        }
    }
    // Bases go first in the plan, so a usage inherited along a chain has arrived by then.
    for (const std::size_t i : plan.order) {
        EnumeratedValues& deriving = m_index.Block(m_noted[i].deriving);
        // A usage the block states itself wins over the base's.
        if (!plan.onCycle[i] && !deriving.m_usage) {
            deriving.m_usage = m_index.Block(m_noted[i].base).m_usage;
        }
    }
    // All blocks are visited, not just the noted ones, because others may share a noted block's
    // old list and must move to the new one with it.
    for (std::size_t position = 0; position < m_index.Size(); ++position) {
        Entries& entries = m_index.Block(position).m_enumeratedValue;
        const auto noted = notedByEntries.find(entries.get());
        if (noted != notedByEntries.end() && !plan.onCycle[noted->second]) {
            entries = taken[noted->second];
        }
    }
}

}  // namespace tessaly
