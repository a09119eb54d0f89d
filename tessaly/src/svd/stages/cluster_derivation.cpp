#include "svd/model/register_copy.hpp"
#include "svd/stages/derivation.hpp"
#include "svd/stages/derivation_order.hpp"
#include "svd/stages/derived_content.hpp"

namespace tessaly {

namespace {

// Testing the list for emptiness would not do: ExpandCluster gives a plain cluster a nameless
// group even when it has no nested clusters, and such a group must not count as content.
bool HoldsRegisters(const std::vector<Cluster>& clusters) {
    for (const Cluster& cluster : clusters) {
        if (!cluster.m_register.empty() || HoldsRegisters(cluster.m_cluster)) return true;
    }
    return false;
}

// A plain cluster holds its nested clusters in one nameless group.
bool IsNamelessGroup(const std::vector<Cluster>& clusters) {
    return clusters.size() == 1 && !clusters.front().m_name && clusters.front().m_register.empty();
}

// The base's content is copied, not shared: the derived cluster lies at its own address. What
// the derived cluster states itself replaces the copy of the same name or is added.
void TakeOver(Cluster& derived, const Cluster& base) {
    const std::uint32_t shift = derived.m_i_offset - base.m_i_offset;
    std::vector<Register> registers =
        MergedRegisters(base.m_register, std::move(derived.m_register), shift);
    std::vector<Cluster> taken;
    taken.reserve(base.m_cluster.size());
    for (const Cluster& cluster : base.m_cluster) taken.push_back(ShiftedCopy(cluster, shift));
    // Registers taken from the base that had their size or access from outside take the
    // derived cluster's own.
    ApplyOwnDefaults(registers, taken, derived.m_i_size, derived.m_s_access);
    derived.m_register = std::move(registers);
    if (!HoldsRegisters(derived.m_cluster)) {
        if (HoldsRegisters(taken)) derived.m_cluster = std::move(taken);
    } else if (HoldsRegisters(taken)) {
        if (IsNamelessGroup(derived.m_cluster) && IsNamelessGroup(taken)) {
            Cluster& group = derived.m_cluster.front();
            group.m_cluster =
                MergedClusters(taken.front().m_cluster, std::move(group.m_cluster), 0);
        } else {
            derived.m_cluster = MergedClusters(taken, std::move(derived.m_cluster), 0);
        }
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
