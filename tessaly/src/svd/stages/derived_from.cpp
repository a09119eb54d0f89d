#include <stdexcept>
#include <unordered_set>

#include "svd/stages/derivation.hpp"
#include "svd/stages/derivation_order.hpp"
#include "svd/stages/stages.hpp"

namespace tessaly {

namespace {

void ApplyWaitingSizes(std::vector<Register>& registers) {
    for (Register& reg : registers) {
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
    for (Peripheral& peripheral : top.m_peripherals->m_peripheral) {
        if (!peripheral.m_registers) continue;
        ApplyWaitingSizes(peripheral.m_registers->m_register);
        ApplyWaitingSizes(peripheral.m_registers->m_cluster);
    }
}

void ResolvePeripherals(TopArchitecture& architecture, std::vector<Peripheral>& peripherals,
                        OuterBlockReferences& outer) {
    NameTable table;
    std::vector<NotedReference> noted;
    for (std::size_t i = 0; i < peripherals.size(); ++i) {
        Peripheral& peripheral = peripherals[i];
        if (table.Find(peripheral.m_name()) || !table.Enter(peripheral.m_name(), i)) {
            throw std::runtime_error("More than one peripheral has the name '" +
                                     peripheral.m_name() + "'");
        }
    }
    // The elements of a peripheral array share one registers block, resolved once.
    std::unordered_set<const Registers*> resolved;
    for (std::size_t i = 0; i < peripherals.size(); ++i) {
        Peripheral& peripheral = peripherals[i];
        if (peripheral.m_p_derivated) noted.push_back({i, *peripheral.m_p_derivated});
        if (!peripheral.m_registers || !resolved.insert(peripheral.m_registers.get()).second) {
            continue;
        }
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
            if (!to.m_registers) to.m_registers = from.m_registers;
            if (!to.m_p_description) to.m_p_description = from.m_p_description;
            if (!to.m_p_groupName && from.m_p_groupName) to.m_p_groupName = from.m_p_groupName;
        });
}

}  // namespace

void InheritsComponents(TopArchitecture& architecture) {
    if (!architecture.m_Top || !architecture.m_Top->m_peripherals) return;
    std::vector<Peripheral>& peripherals = architecture.m_Top->m_peripherals->m_peripheral;
    if (peripherals.empty()) return;
    OuterBlockReferences outer(*architecture.m_Top);
    try {
        ResolvePeripherals(architecture, peripherals, outer);
    } catch (...) {
        outer.Resolve(architecture);
        ApplyWaitingSizes(*architecture.m_Top);
        throw;
    }
    outer.Resolve(architecture);
    ApplyWaitingSizes(*architecture.m_Top);
}

}  // namespace tessaly
