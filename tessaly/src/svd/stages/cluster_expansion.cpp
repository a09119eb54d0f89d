#include <stdexcept>

#include "svd/model/cluster.hpp"
#include "svd/model/register_copy.hpp"
#include "svd/stages/array_naming.hpp"
#include "svd/stages/expansion_limit.hpp"
#include "svd/stages/expansion_warnings.hpp"

namespace tessaly {

namespace {

// What the expansion of one peripheral's clusters needs besides the clusters themselves.
struct ExpansionSite {
    ExpansionLimit& limit;
    const ExpansionWarnings& warnings;
    const std::string& peripheralName;
};

std::optional<std::string> IndexedText(const std::optional<std::string>& text,
                                       const std::string& index) {
    if (!text || !HasPlaceholder(*text)) return text;
    return ReplacePlaceholders(*text, index);
}

// The index texts of a cluster array; none, after a warning, when the array cannot be
// expanded, so that the cluster is kept as one cluster.
std::optional<std::vector<std::string>> IndexTexts(const Cluster& cluster,
                                                   const ExpansionSite& site) {
    const std::string name = cluster.m_name.value_or("");
    try {
        site.limit.Take(cluster.m_i_dim, name);
        return ArrayIndexTexts(cluster.m_dimIndex, cluster.m_i_dim, name);
    } catch (const std::runtime_error& failure) {
        site.warnings.Send("Peripheral: '" + site.peripheralName + "', Cluster: '" + name + "'",
                           std::string(failure.what()) + "; the cluster is kept as one cluster",
                           cluster.m_i_sourceElement);
        return std::nullopt;
    }
}

void AppendNestedCopies(const Cluster& nested, std::uint32_t address, const ExpansionSite& site,
                        std::vector<Cluster>& out);

// Registers of `source` placed from `base`; its nested clusters expanded at every depth.
void Fill(const Cluster& source, std::uint32_t base, const ExpansionSite& site, Cluster& target) {
    site.limit.Take(source.m_register.size(), source.m_name.value_or(""));
    target.m_register.reserve(source.m_register.size());
    for (const Register& reg : source.m_register) {
        target.m_register.push_back(PlacedCopy(reg, base + reg.m_i_offset));
    }
    for (const Cluster& nested : source.m_cluster) {
        AppendNestedCopies(nested, base + nested.m_i_offset, site, target.m_cluster);
    }
}

// Below the top level an array without placeholder keeps its name in every copy.
void AppendNestedCopies(const Cluster& nested, std::uint32_t address, const ExpansionSite& site,
                        std::vector<Cluster>& out) {
    std::optional<std::vector<std::string>> indices;
    if (nested.m_i_dim > 0) indices = IndexTexts(nested, site);
    const std::uint32_t count = indices ? nested.m_i_dim : 1;
    site.limit.Take(count, nested.m_name.value_or(""));
    for (std::uint32_t j = 0; j < count; ++j) {
        const std::uint32_t base = address + (indices ? nested.m_i_dimIncrement * j : 0);
        Cluster copy;
        copy.m_name = indices ? IndexedText(nested.m_name, (*indices)[j]) : nested.m_name;
        copy.m_derivated =
            indices ? IndexedText(nested.m_derivated, (*indices)[j]) : nested.m_derivated;
        // The copy's address is kept so that a derived cluster can be placed relative to it.
        copy.m_i_offset = base;
        copy.m_i_size = nested.m_i_size;
        copy.m_s_access = nested.m_s_access;
        copy.m_alternateCluster = nested.m_alternateCluster;
        copy.m_i_sourceElement = nested.m_i_sourceElement;
        Fill(nested, base, site, copy);
        out.push_back(std::move(copy));
    }
}

}  // namespace

std::vector<Cluster> Cluster::ExpandCluster(std::int32_t parentOffset, ExpansionLimit& limit,
                                            const ExpansionWarnings& warnings,
                                            const std::string& peripheralName) const {
    const ExpansionSite site{limit, warnings, peripheralName};
    const auto address = static_cast<std::uint32_t>(parentOffset);
    std::vector<Cluster> result;
    std::optional<std::vector<std::string>> indices;
    if (m_i_dim > 0) indices = IndexTexts(*this, site);
    if (indices) {
        result.reserve(m_i_dim);
        const bool placeholder = m_name && HasPlaceholder(*m_name);
        for (std::uint32_t i = 0; i < m_i_dim; ++i) {
            const std::string& index = (*indices)[i];
            const std::uint32_t base = address + m_i_dimIncrement * i;
            Cluster element;
            element.m_name = placeholder ? ReplacePlaceholders(*m_name, index)
                                         : m_name.value_or("") + " " + index;
            element.m_derivated = IndexedText(m_derivated, index);
            element.m_i_offset = base;
            element.m_i_size = m_i_size;
            element.m_s_access = m_s_access;
            element.m_alternateCluster = m_alternateCluster;
            element.m_i_sourceElement = m_i_sourceElement;
            Fill(*this, base, site, element);
            result.push_back(std::move(element));
        }
        return result;
    }
    Cluster same;
    same.m_name = m_name;
    same.m_derivated = m_derivated;
    same.m_i_offset = m_i_offset;
    // A cluster array that could not be expanded is kept as one plain cluster.
    same.m_i_dim = 0;
    same.m_i_dimIncrement = m_i_dimIncrement;
    same.m_i_size = m_i_size;
    same.m_s_access = m_s_access;
    same.m_alternateCluster = m_alternateCluster;
    same.m_i_sourceElement = m_i_sourceElement;
    // The nested clusters of a plain cluster sit in one nameless group.
    Cluster group;
    group.m_i_offset = address;
    for (const Cluster& nested : m_cluster) {
        AppendNestedCopies(nested, address + nested.m_i_offset, site, group.m_cluster);
    }
    same.m_cluster.push_back(std::move(group));
    limit.Take(m_register.size(), m_name.value_or(""));
    same.m_register.reserve(m_register.size());
    for (const Register& reg : m_register) {
        same.m_register.push_back(PlacedCopy(reg, address + reg.m_i_offset));
    }
    result.push_back(std::move(same));
    return result;
}

}  // namespace tessaly
