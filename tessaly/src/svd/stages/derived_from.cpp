/*
 * Resolves the references by which peripherals are derived from one another and has the registers
 * and clusters inside their blocks resolved too. References inside the blocks go first, then those
 * between peripherals, then path references, then the outer references collected on the way. A
 * peripheral ends up with its base's block itself or with a newly merged one, and blocks are
 * shared between peripherals through shared pointers. Default sizes and access come last, because
 * until then a size of 0 marks a register that is still waiting for one.
 */
#include <map>
#include <stdexcept>
#include <tuple>
#include <unordered_set>

#include "svd/model/register_copy.hpp"
#include "svd/stages/derivation.hpp"
#include "svd/stages/derivation_order.hpp"
#include "svd/stages/derived_content.hpp"
#include "svd/stages/stages.hpp"

namespace tessaly {

namespace {

std::vector<Register> CopiedRegisters(const Registers& block) {
    std::vector<Register> copies;
    copies.reserve(block.m_register.size());
    for (const Register& reg : block.m_register) copies.push_back(PlacedCopy(reg, reg.m_i_offset));
    return copies;
}

void ApplyWaitingSizes(std::vector<Register>& registers) {
    for (Register& reg : registers) {
        // Only gaps are filled: size 0 with default 32 becomes 32, while a size of 16 taken from a
        // base stays 16. Access goes by its text, so a register that has one keeps it.
        if (reg.m_i_size == 0) reg.m_i_size = reg.m_i_defaultSize;
        if (!reg.m_s_access && reg.m_s_defaultAccess) reg.InheritAccess(*reg.m_s_defaultAccess);
    }
}

void ApplyWaitingSizes(std::vector<Cluster>& clusters) {
    for (Cluster& cluster : clusters) {
        ApplyWaitingSizes(cluster.m_register);
        ApplyWaitingSizes(cluster.m_cluster);
    }
}

// Derived registers whose base gave no size or access, or could not be found, take the
// inherited ones.
void ApplyWaitingSizes(device& top) {
    // A block shared by several peripherals is visited once for each of them; later visits find
    // its sizes already filled.
    for (Peripheral& peripheral : top.m_peripherals->m_peripheral) {
        if (!peripheral.m_registers) continue;
        ApplyWaitingSizes(peripheral.m_registers->m_register);
        ApplyWaitingSizes(peripheral.m_registers->m_cluster);
    }
}

// Blocks made for derived peripherals, by the derived and the base block they come from, so that
// the elements of a derived peripheral array keep sharing one block.
using MergedBlocks =
    std::map<std::tuple<const Registers*, const Registers*, std::uint32_t, std::string>,
             std::shared_ptr<Registers>>;

// Tells whether a derived level's own size or access could change anything in these lists, at any
// depth. It does not ask which of the two is given or whether a cluster states its own, so true
// may lead to a copy equal to the base, but false means that ApplyOwnDefaults would change
// nothing.
bool HoldsInherited(const std::vector<Register>& registers, const std::vector<Cluster>& clusters) {
    for (const Register& reg : registers) {
        if (reg.m_b_sizeInherited || reg.m_b_accessInherited) return true;
    }
    for (const Cluster& cluster : clusters) {
        if (HoldsInherited(cluster.m_register, cluster.m_cluster)) return true;
    }
    return false;
}

// A derived peripheral is a copy of its base with its own registers and clusters added or in
// place of those of the same name, and its own size and access for the registers that give
// none. Only where that changes nothing does it share its base's block.
void TakeRegisters(Peripheral& to, const Peripheral& from, MergedBlocks& merged) {
    // Nothing to take, or the block is already the base's own.
    if (!from.m_registers || to.m_registers == from.m_registers) return;
    const bool ownDefaults =
        (to.m_i_size != 0 || to.m_s_access) &&
        HoldsInherited(from.m_registers->m_register, from.m_registers->m_cluster);
    if (!to.m_registers && !ownDefaults) {
        to.m_registers = from.m_registers;
        return;
    }
    // The key is built before to.m_registers is replaced below. With no own block its first part
    // is null. Four array elements that share one own block, base, size and access get one merged
    // block: the first builds it and the other three find it here.
    const auto key = std::make_tuple(to.m_registers.get(), from.m_registers.get(), to.m_i_size,
                                     to.m_s_access.value_or(""));
    if (const auto found = merged.find(key); found != merged.end()) {
        to.m_registers = found->second;
        return;
    }
    auto block = std::make_shared<Registers>();
    if (to.m_registers) {
        // The own registers may be shared with other elements of an array: copied, not moved.
        block->m_register =
            MergedRegisters(from.m_registers->m_register, CopiedRegisters(*to.m_registers), 0);
        block->m_cluster =
            MergedClusters(from.m_registers->m_cluster, to.m_registers->m_cluster, 0);
    } else {
        block->m_register = MergedRegisters(from.m_registers->m_register, {}, 0);
        block->m_cluster = MergedClusters(from.m_registers->m_cluster, {}, 0);
    }
    // Works on the new block, never on the base's, which other peripherals may still use. It also
    // reaches the own registers just merged in, if they are flagged as inherited.
    ApplyOwnDefaults(block->m_register, block->m_cluster, to.m_i_size, to.m_s_access);
    merged.emplace(key, block);
    to.m_registers = std::move(block);
}

void ResolvePeripherals(TopArchitecture& architecture, std::vector<Peripheral>& peripherals,
                        OuterBlockReferences& outer) {
    NameTable table;
    std::vector<NotedReference> noted;
    // The names are entered in a pass of their own, so a duplicate throws before any block is
    // changed. The table maps each name to its index in peripherals, which is also the position
    // that noted references carry.
    for (std::size_t i = 0; i < peripherals.size(); ++i) {
        Peripheral& peripheral = peripherals[i];
        if (table.Find(peripheral.m_name()) || !table.Enter(peripheral.m_name(), i)) {
            throw std::runtime_error("More than one peripheral has the name '" +
                                     peripheral.m_name() + "'");
        }
    }
    // The elements of a peripheral array share one registers block, resolved once.
    std::unordered_set<const Registers*> resolved;
    MergedBlocks merged;
    for (std::size_t i = 0; i < peripherals.size(); ++i) {
        Peripheral& peripheral = peripherals[i];
        // Noted before the shared block check, since each element of an array needs its own
        // reference resolved even when its block was already handled.
        if (peripheral.m_p_derivated) noted.push_back({i, *peripheral.m_p_derivated});
        if (!peripheral.m_registers || !resolved.insert(peripheral.m_registers.get()).second) {
            continue;
        }
        // References inside a block are handled before any peripheral takes it, so that merged
        // copies start from registers and clusters that have been through this step.
        if (!peripheral.m_registers->m_register.empty()) {
            InheritsRegisters(architecture, peripheral.m_registers->m_register, peripheral.m_name(),
                              outer);
        }
        if (!peripheral.m_registers->m_cluster.empty()) {
            InheritsClusters(architecture, peripheral.m_registers->m_cluster, peripheral.m_name(),
                             peripheral.m_name(), outer);
        }
    }
    auto where = [&](const NotedReference& ref) {
        return "Warning (Peripheral: '" + peripherals[ref.position].m_name() +
               "'): " + "Peripheral is claimed to be derived from peripheral '" + ref.name +
               "' but ";
    };
    // The callbacks warn of an unknown base, warn of a cycle, and copy from base to derived, in
    // that order. The two warnings do not throw, so one bad reference does not end the stage.
    ResolveReferences(
        peripherals.size(), noted, table,
        [&](const NotedReference& ref) {
            architecture.SendMessage(where(ref) + "peripheral '" + ref.name + "' cannot be found",
                                     peripherals[ref.position].m_i_sourceElement,
                                     "derived-unknown");
        },
        [&](const NotedReference& ref) {
            architecture.SendMessage(where(ref) + "the references form a cycle",
                                     peripherals[ref.position].m_i_sourceElement, "derived-cycle");
        },
        [&](std::size_t derived, std::size_t base) {
            Peripheral& to = peripherals[derived];
            const Peripheral& from = peripherals[base];
            TakeRegisters(to, from, merged);
            // Description and group name are taken only where the derived peripheral has none; its
            // own texts win.
            if (!to.m_p_description) to.m_p_description = from.m_p_description;
            if (!to.m_p_groupName && from.m_p_groupName) to.m_p_groupName = from.m_p_groupName;
        });
}

}  // namespace

void InheritsComponents(TopArchitecture& architecture) {
    if (!architecture.m_Top || !architecture.m_Top->m_peripherals) return;
    std::vector<Peripheral>& peripherals = architecture.m_Top->m_peripherals->m_peripheral;
    if (peripherals.empty()) return;
    // Made before the stages that fill it and kept outside the try block, so that the handler can
    // still resolve what was collected.
    OuterBlockReferences outer(*architecture.m_Top);
    try {
        ResolvePeripherals(architecture, peripherals, outer);
        ResolvePathReferences(architecture);
    } catch (...) {
        // A failure, such as a duplicate peripheral name, still runs both closing steps before the
        // exception goes on, so the device is not left with outer references unresolved and sizes
        // waiting.
        outer.Resolve(architecture);
        ApplyWaitingSizes(*architecture.m_Top);
        throw;
    }
    // Must come before the defaults: filling a size first would remove the 0 that shows it is
    // still waiting for its base.
    outer.Resolve(architecture);
    ApplyWaitingSizes(*architecture.m_Top);
}

}  // namespace tessaly
