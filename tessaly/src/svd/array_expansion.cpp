/*
 * Replaces register arrays and clusters in a device by their elements, in place. For each
 * peripheral the direct register list comes first, then the clusters are expanded and the register
 * lists inside each resulting cluster follow. One limit object is passed through the whole run, so
 * it covers the device and not a single peripheral.
 */
#include "svd/array_expansion.hpp"

#include "svd/stages.hpp"

namespace tessaly {

namespace {

// Register lists at every nesting depth are expanded, each under its own cluster's name.
void ExpandRegisterLists(
    Cluster& cluster,
    const std::vector<korvane::QuarlinXMLCompilationSettings::special_element>& specials,
    ExpansionLimit& limit) {
    // A cluster without a name passes the empty text as its module name.
    if (!cluster.m_register.empty()) {
        cluster.m_register =
            GenerateNewRegisters(cluster.m_name.value_or(""), cluster.m_register, specials, limit);
    }
    for (Cluster& nested : cluster.m_cluster) ExpandRegisterLists(nested, specials, limit);
}

}  // namespace

void GenerateArrayRegister(TopArchitecture& architecture) {
    if (!architecture.m_Top || !architecture.m_Top->m_peripherals) return;
    const auto& specials = architecture.settings().special_element_list;
    ExpansionLimit limit;
    for (Peripheral& peripheral : architecture.m_Top->m_peripherals->m_peripheral) {
        if (!peripheral.m_registers) continue;
        Registers& block = *peripheral.m_registers;
        if (!block.m_register.empty()) {
            block.m_register =
                GenerateNewRegisters(peripheral.m_name(), block.m_register, specials, limit);
        }
        if (block.m_cluster.empty()) continue;
        // Collected apart, because the loop is still reading the old list.
        std::vector<Cluster> expanded;
        for (const Cluster& cluster : block.m_cluster) {
            for (Cluster& element :
                 cluster.ExpandCluster(static_cast<std::int32_t>(cluster.m_i_offset), limit)) {
                // Done after the cluster itself is expanded, so each copy expands its registers
                // under its own name.
                ExpandRegisterLists(element, specials, limit);
                expanded.push_back(std::move(element));
            }
        }
        block.m_cluster = std::move(expanded);
    }
}

}  // namespace tessaly
