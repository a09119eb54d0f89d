#include "svd/model/register_copy.hpp"
#include "svd/stages/derivation.hpp"
#include "svd/stages/derivation_order.hpp"

namespace tessaly {

namespace {

bool HoldsRegisters(const std::vector<Cluster>& clusters) {
    for (const Cluster& cluster : clusters) {
        if (!cluster.m_register.empty() || HoldsRegisters(cluster.m_cluster)) return true;
    }
    return false;
}

// The base's content is copied, not shared: the derived cluster lies at its own address.
void TakeOver(Cluster& derived, const Cluster& base) {
    const std::uint32_t shift = derived.m_i_offset - base.m_i_offset;
    if (derived.m_register.empty()) {
        derived.m_register.reserve(base.m_register.size());
        for (const Register& reg : base.m_register) {
            derived.m_register.push_back(PlacedCopy(reg, reg.m_i_offset + shift));
        }
    }
    if (!HoldsRegisters(derived.m_cluster) && HoldsRegisters(base.m_cluster)) {
        std::vector<Cluster> nested;
        nested.reserve(base.m_cluster.size());
        for (const Cluster& cluster : base.m_cluster) nested.push_back(ShiftedCopy(cluster, shift));
        derived.m_cluster = std::move(nested);
    }
}

}  // namespace

void InheritsClusters(TopArchitecture& architecture, std::vector<Cluster>& clusters,
                      const std::string& peripheralName, const std::string& scopeLabel,
                      OuterBlockReferences& outer) {
    NameTable table;
    std::vector<NotedReference> noted;
    for (std::size_t i = 0; i < clusters.size(); ++i) {
        Cluster& cluster = clusters[i];
        table.Enter(cluster.m_name.value_or(""), i);
        if (cluster.m_derivated) noted.push_back({i, *cluster.m_derivated});
        // A nameless group adds nothing to the label of the registers inside it.
        const std::string label =
            cluster.m_name ? scopeLabel + "' Cluster: " + *cluster.m_name : scopeLabel;
        if (!cluster.m_register.empty()) {
            InheritsRegisters(architecture, cluster.m_register, label, outer);
        }
        // Inner lists first, so that a base is complete before it is copied.
        if (!cluster.m_cluster.empty()) {
            InheritsClusters(architecture, cluster.m_cluster, peripheralName, label, outer);
        }
    }
    auto where = [&](const NotedReference& ref) {
        return "Warning (Peripheral: '" + peripheralName + "', Cluster: '" +
               clusters[ref.position].m_name.value_or("") +
               "'): " + "Cluster is claimed to be derived from cluster '" + ref.name + "' but ";
    };
    ResolveReferences(
        clusters.size(), noted, table,
        [&](const NotedReference& ref) {
            architecture.SendMessage(where(ref) + "cluster '" + ref.name + "' cannot be found",
                                     clusters[ref.position].m_i_sourceElement, "derived-unknown");
        },
        [&](const NotedReference& ref) {
            architecture.SendMessage(where(ref) + "the references form a cycle",
                                     clusters[ref.position].m_i_sourceElement, "derived-cycle");
        },
        [&](std::size_t derived, std::size_t base) {
            TakeOver(clusters[derived], clusters[base]);
        });
}

}  // namespace tessaly
