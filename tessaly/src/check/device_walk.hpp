#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "svd/model/device.hpp"

namespace tessaly {

/// A register of a peripheral with the cluster that holds it (none for the peripheral's own).
struct PlacedRegister {
    const Register* reg;
    const Cluster* cluster;
    /// True inside a cluster that the file marks as an alternative (alternateCluster).
    bool alternate;
};

/// Calls `visit(registers, cluster)` for the peripheral's own register list (cluster null)
/// and for the register list of every cluster at every depth.
template <class Visit>
void ForEachRegisterList(const Peripheral& peripheral, Visit&& visit);

namespace detail {
template <class Visit>
void VisitClusters(const std::vector<Cluster>& clusters, Visit& visit) {
    for (const Cluster& cluster : clusters) {
        visit(cluster.m_register, &cluster);
        VisitClusters(cluster.m_cluster, visit);
    }
}
}  // namespace detail

template <class Visit>
void ForEachRegisterList(const Peripheral& peripheral, Visit&& visit) {
    if (!peripheral.m_registers) return;
    visit(peripheral.m_registers->m_register, static_cast<const Cluster*>(nullptr));
    detail::VisitClusters(peripheral.m_registers->m_cluster, visit);
}

/// Every register of the peripheral, its clusters' included.
std::vector<PlacedRegister> AllRegisters(const Peripheral& peripheral);

/// The register's size in whole bytes.
inline std::uint64_t RegisterBytes(const Register& reg) { return (reg.m_i_size + 7u) / 8u; }

/// The bit position of a field, from a bit width where it has one.
struct FieldBits {
    std::uint32_t lsb;
    std::uint32_t msb;
};
FieldBits BitsOf(const Field& field);

/// Which ways an access text lets a debugger through; neither for a missing or unknown text.
struct AccessWays {
    bool known = false;
    bool read = false;
    bool write = false;
};
AccessWays AccessOf(const std::optional<std::string>& text);
/// A field's access: its own, else its register's (as the conversion writes it).
AccessWays FieldAccess(const Field& field, const Register& reg);

/// "peripheral 'P'" or "cluster 'C' of peripheral 'P'": where a register list lies.
std::string ScopeText(const Peripheral& peripheral, const Cluster* cluster);

/// The register's name as the conversion writes it ("UNKN_MNEMO" when it has none).
std::string RegisterName(const Register& reg);

/// Whether `name` is `pattern`, or, where `pattern` holds a placeholder ("%s"), one of the
/// names it stands for.
bool NameMatches(const std::string& pattern, const std::string& name);

/// "0x" + upper-case hexadecimal.
std::string Hex(std::uint64_t value);

/// The number in an SVD number text, or nothing when the text is not one.
bool ReadNumber(const std::string& text, std::uint64_t& value);

}  // namespace tessaly
