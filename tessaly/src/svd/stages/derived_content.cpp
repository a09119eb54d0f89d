/*
 * Merges a base element's content with what the derived element states itself. One template does
 * this for registers, clusters and fields; its callers supply only how to read a name and copy an
 * element. Handing down size and access is a separate pass over an already merged list, guided by
 * the inherited flags of its registers.
 */
#include "svd/stages/derived_content.hpp"

#include <unordered_map>

#include "svd/model/access_tables.hpp"
#include "svd/model/register_copy.hpp"

namespace tessaly {

namespace {

// The base's order is kept: base A, B, C with own B, D gives A, the own B, C, D. Nameless elements
// match nothing, so they are all kept.
template <class Element, class NameOf, class Copy>
std::vector<Element> Merged(const std::vector<Element>& base, std::vector<Element> own,
                            NameOf&& nameOf, Copy&& copy) {
    std::vector<Element> result;
    result.reserve(base.size() + own.size());
    std::unordered_map<std::string, std::size_t> position;
    for (const Element& element : base) {
        // Of several base elements with one name the first is indexed, so an own element replaces
        // that one and the others stay.
        if (const auto name = nameOf(element)) position.emplace(*name, result.size());
        result.push_back(copy(element));
    }
    for (Element& element : own) {
        const auto name = nameOf(element);
        const auto found = name ? position.find(*name) : position.end();
        if (found != position.end()) {
            result[found->second] = std::move(element);
        } else {
            result.push_back(std::move(element));
        }
    }
    return result;
}

}  // namespace

std::vector<Register> MergedRegisters(const std::vector<Register>& base, std::vector<Register> own,
                                      std::uint32_t shift) {
    return Merged(
        base, std::move(own), [](const Register& reg) { return reg.m_p_name; },
        [&](const Register& reg) { return PlacedCopy(reg, reg.m_i_offset + shift); });
}

std::vector<Cluster> MergedClusters(const std::vector<Cluster>& base, std::vector<Cluster> own,
                                    std::uint32_t shift) {
    return Merged(
        base, std::move(own), [](const Cluster& cluster) { return cluster.m_name; },
        [&](const Cluster& cluster) { return ShiftedCopy(cluster, shift); });
}

std::shared_ptr<Fields> MergedFields(const Fields& base, const Fields& own) {
    auto merged = std::make_shared<Fields>();
    merged->m_field = Merged(
        base.m_field, own.m_field,
        [](const Field& field) { return std::optional<std::string>(field.m_name()); },
        [](const Field& field) { return field; });
    return merged;
}

void ApplyOwnDefaults(std::vector<Register>& registers, std::vector<Cluster>& clusters,
                      std::uint32_t size, const std::optional<std::string>& access) {
    if (size == 0 && !access) return;
    for (Register& reg : registers) {
        if (size != 0 && reg.m_b_sizeInherited) reg.m_i_size = size;
        if (access && reg.m_b_accessInherited) {
            // A forced access kind stays; only the kind the old text gave is read anew.
            Register::AccessType fromText = Register::AccessType::Unknown;
            // Without an old text fromText stays Unknown, and any other kind then counts as
            // forced.
            if (reg.m_s_access) ReadAccess(*reg.m_s_access, fromText);
            const Register::AccessType kind = reg.m_e_access;
            reg.m_access(*access);
            if (kind != fromText) reg.m_e_access = kind;
            // Set again whatever the setter did to it, so that a further derivation from this list
            // can still replace the access.
            reg.m_b_accessInherited = true;
        }
    }
    for (Cluster& cluster : clusters) {
        // Size and access are blocked separately: a cluster that states size 16 but no access
        // passes 0 and the access on, and one that states both ends the descent.
        ApplyOwnDefaults(cluster.m_register, cluster.m_cluster, cluster.m_i_size != 0 ? 0 : size,
                         cluster.m_s_access ? std::nullopt : access);
    }
}

}  // namespace tessaly
