/*
 * Settles size and access by handing both down from device to peripheral to cluster to register,
 * the nearest level that gives a value winning. A register that derives from another gets the
 * inherited value only as a waiting default, so that its base can still come first. This must
 * therefore run before derivation, which reads those defaults.
 */
#include "svd/stages/stages.hpp"

namespace tessaly {

namespace {

constexpr std::uint32_t kFallbackSize = 32;

// What a level (device, peripheral, cluster) hands down to the registers below it.
struct Inherited {
    std::uint32_t size = 0;
    std::optional<std::string> access;

    // Size 0 or an empty access means that the level gives none. With 32 from the device, 16 on
    // the peripheral and 0 on the cluster, the cluster's registers inherit 16.
    Inherited Below(std::uint32_t ownSize, const std::optional<std::string>& ownAccess) const {
        return {ownSize != 0 ? ownSize : size, ownAccess ? ownAccess : access};
    }
};

void SizeRegisters(std::vector<Register>& registers, const Inherited& inherited,
                   bool& usedFallback) {
    for (Register& reg : registers) {
        // A derived register takes its base's access first; the inherited one waits until then.
        if (!reg.m_s_access) reg.m_b_accessInherited = true;
        if (!reg.m_s_access && inherited.access) {
            if (reg.m_p_derivated) {
                reg.m_s_defaultAccess = inherited.access;
            } else {
                reg.m_access(*inherited.access);
            }
        }
        if (reg.m_i_size != 0) continue;
        reg.m_b_sizeInherited = true;
        std::uint32_t size = inherited.size;
        if (size == 0) {
            size = kFallbackSize;
            usedFallback = true;
        }
        // A derived register takes its base's size first; the inherited one waits until then.
        if (reg.m_p_derivated) {
            reg.m_i_defaultSize = size;
        } else {
            reg.m_i_size = size;
        }
    }
}

void SizeCluster(Cluster& cluster, const Inherited& inherited, bool& usedFallback) {
    const Inherited here = inherited.Below(cluster.m_i_size, cluster.m_s_access);
    SizeRegisters(cluster.m_register, here, usedFallback);
    // Nested clusters start from `here`, not from `inherited`, so what this cluster sets reaches
    // them unless they set their own.
    for (Cluster& nested : cluster.m_cluster) SizeCluster(nested, here, usedFallback);
}

}  // namespace

void CheckAndUpdateRegistersSizes(TopArchitecture& architecture) {
    if (!architecture.m_Top || !architecture.m_Top->m_peripherals) return;
    const device& top = *architecture.m_Top;
    const Inherited fromDevice{top.m_i_size, top.m_s_access};
    // One flag serves the whole device: however many registers fall back, a single warning follows
    // the walk.
    bool usedFallback = false;
    for (Peripheral& peripheral : architecture.m_Top->m_peripherals->m_peripheral) {
        if (!peripheral.m_registers) continue;
        const Inherited here = fromDevice.Below(peripheral.m_i_size, peripheral.m_s_access);
        SizeRegisters(peripheral.m_registers->m_register, here, usedFallback);
        for (Cluster& cluster : peripheral.m_registers->m_cluster) {
            SizeCluster(cluster, here, usedFallback);
        }
    }
    if (usedFallback) {
        architecture.SendMessage("Warning (Device: '" + top.m_name().value_or("") + "'): " +
                                     "Registers without a size on any level are taken as 32 bits",
                                 1);
    }
}

}  // namespace tessaly
