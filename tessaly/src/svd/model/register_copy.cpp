/*
 * Duplicates registers and clusters at new offsets. ShiftedCopy recurses through nested clusters
 * and hands each register to PlacedCopy, applying the same shift at every level.
 */
#include "svd/model/register_copy.hpp"

namespace tessaly {

Register PlacedCopy(const Register& source, std::uint32_t offset) {
    Register copy(source);
    // The copy constructor takes neither fields nor dimIndex and derives access again from its
    // text, so these assignments put them back and let a forced access kind survive. Fields stay
    // shared: editing them through one copy changes the other.
    copy.m_i_offset = offset;
    copy.m_e_access = source.m_e_access;
    copy.m_fields = source.m_fields;
    copy.m_dimIndex = source.m_dimIndex;
    return copy;
}

Cluster ShiftedCopy(const Cluster& source, std::uint32_t shift) {
    Cluster copy;
    copy.m_name = source.m_name;
    copy.m_derivated = source.m_derivated;
    copy.m_i_offset = source.m_i_offset + shift;
    copy.m_i_dim = source.m_i_dim;
    copy.m_i_dimIncrement = source.m_i_dimIncrement;
    copy.m_i_size = source.m_i_size;
    copy.m_s_access = source.m_s_access;
    copy.m_alternateCluster = source.m_alternateCluster;
    copy.m_i_sourceElement = source.m_i_sourceElement;
    copy.m_register.reserve(source.m_register.size());
    for (const Register& reg : source.m_register) {
        copy.m_register.push_back(PlacedCopy(reg, reg.m_i_offset + shift));
    }
    copy.m_cluster.reserve(source.m_cluster.size());
    for (const Cluster& nested : source.m_cluster) {
        copy.m_cluster.push_back(ShiftedCopy(nested, shift));
    }
    return copy;
}

}  // namespace tessaly
