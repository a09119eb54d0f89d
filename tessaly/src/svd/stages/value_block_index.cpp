/*
 * Collects the enumerated value blocks of a device in one list and finds the block that a plain
 * name means. The constructor walks peripherals, registers and nested clusters, and Enter gives
 * each new block the next position, filed under its address and, if it has one, its name. Position
 * turns a block into its place in the list, and Nearest searches outwards from such a place.
 * AnyPlainReference walks the same tree without building anything, so it can tell beforehand
 * whether a lookup will be needed.
 */
#include "svd/stages/value_block_index.hpp"

namespace tessaly {

ValueBlockIndex::ValueBlockIndex(device& top) {
    if (!top.m_peripherals) return;
    const std::vector<Peripheral>& peripherals = top.m_peripherals->m_peripheral;
    // The place in this list serves as the peripheral's identity, so peripherals without registers
    // still use up a number.
    for (std::size_t p = 0; p < peripherals.size(); ++p) {
        if (!peripherals[p].m_registers) continue;
        for (const Register& reg : peripherals[p].m_registers->m_register) Enter(reg, p);
        for (const Cluster& cluster : peripherals[p].m_registers->m_cluster) Enter(cluster, p);
    }
}

void ValueBlockIndex::Enter(const Register& reg, std::size_t peripheral) {
    if (!reg.m_fields) return;
    for (const Field& field : reg.m_fields->m_field) {
        for (EnumeratedValues& block : *field.m_enumeratedValues) {
            // The position is the length of the list before the push below, so the first block
            // gets 0. A block met again through an array copy is skipped and keeps the register
            // and peripheral where it was first found.
            if (!m_positions.emplace(&block, m_entries.size()).second) continue;
            // A block without a name cannot be named by a reference.
            if (block.m_p_name) m_named[*block.m_p_name].push_back(m_entries.size());
            // The pointer aims at one element but shares ownership of the whole block list. That
            // keeps the list alive, not its elements in place: growing or shrinking the list could
            // leave the pointer and the address key stale.
            m_entries.push_back(
                {std::shared_ptr<EnumeratedValues>(field.m_enumeratedValues, &block),
                 reg.m_fields.get(), peripheral});
        }
    }
}

void ValueBlockIndex::Enter(const Cluster& cluster, std::size_t peripheral) {
    for (const Register& reg : cluster.m_register) Enter(reg, peripheral);
    for (const Cluster& nested : cluster.m_cluster) Enter(nested, peripheral);
}

bool ValueBlockIndex::AnyPlainReference(const device& top) {
    if (!top.m_peripherals) return false;
    for (const Peripheral& peripheral : top.m_peripherals->m_peripheral) {
        if (!peripheral.m_registers) continue;
        for (const Register& reg : peripheral.m_registers->m_register) {
            if (AnyPlainReference(reg)) return true;
        }
        for (const Cluster& cluster : peripheral.m_registers->m_cluster) {
            if (AnyPlainReference(cluster)) return true;
        }
    }
    return false;
}

bool ValueBlockIndex::AnyPlainReference(const Register& reg) {
    if (!reg.m_fields) return false;
    for (const Field& field : reg.m_fields->m_field) {
        for (const EnumeratedValues& block : *field.m_enumeratedValues) {
            const auto& reference = block.m_p_derivated;
            // "Modes" counts as plain, "CTRL.Modes" does not.
            if (reference && reference->find('.') == std::string::npos) return true;
        }
    }
    return false;
}

bool ValueBlockIndex::AnyPlainReference(const Cluster& cluster) {
    for (const Register& reg : cluster.m_register) {
        if (AnyPlainReference(reg)) return true;
    }
    for (const Cluster& nested : cluster.m_cluster) {
        if (AnyPlainReference(nested)) return true;
    }
    return false;
}

std::optional<std::size_t> ValueBlockIndex::Position(const EnumeratedValues& block) const {
    const auto found = m_positions.find(&block);
    if (found == m_positions.end()) return std::nullopt;
    return found->second;
}

// `from` must be a position in this index, such as Position returns; it is not checked.
std::optional<std::size_t> ValueBlockIndex::Nearest(std::size_t from,
                                                    const std::string& name) const {
    const auto named = m_named.find(name);
    if (named == m_named.end()) return std::nullopt;
    const Entry& origin = m_entries[from];
    const auto sameRegister = [&](const Entry& e) { return e.owner == origin.owner; };
    const auto samePeripheral = [&](const Entry& e) { return e.peripheral == origin.peripheral; };
    const auto anywhere = [](const Entry&) { return true; };
    struct Matches {
        std::size_t count = 0;
        std::size_t last = 0;
    };
    const auto within = [&](const auto& inScope) {
        Matches matches;
        for (const std::size_t position : named->second) {
            if (!inScope(m_entries[position])) continue;
            ++matches.count;
            matches.last = position;
        }
        return matches;
    };
    // The narrowest scope that holds the name decides. With no match in the register and one in
    // the peripheral, that one is returned even if the device holds four; with two in the
    // peripheral, the result is nothing.
    for (const Matches matches : {within(sameRegister), within(samePeripheral), within(anywhere)}) {
        if (matches.count == 1) return matches.last;
        // Several of that name: the reference does not say which one it means.
        if (matches.count > 1) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace tessaly
