#include <algorithm>
#include <unordered_map>

#include "svd/stages/array_expansion.hpp"
#include "svd/stages/array_naming.hpp"
#include "svd/stages/derivation_order.hpp"
#include "svd/stages/forced_access.hpp"

namespace tessaly {

namespace {

bool HasFieldArray(const std::shared_ptr<Fields>& fields) {
    if (!fields) return false;
    for (const Field& field : fields->m_field) {
        if (field.m_i_dim != 0) return true;
    }
    return false;
}

// What the expansion of one register list needs besides the list itself.
struct ListSite {
    ExpansionLimit& limit;
    const ExpansionWarnings& warnings;
    const std::string& scopeLabel;
};

// The fields block is shared by all copies of an array, so only the first visit finds arrays.
void ExpandFields(Register& reg, const ListSite& site) {
    if (!HasFieldArray(reg.m_fields)) return;
    reg.m_fields->m_field = GenerateNewFields(reg.m_fields->m_field, site.limit, site.warnings,
                                              "Peripheral: '" + site.scopeLabel + "', Register: '" +
                                                  reg.m_name().value_or("UNKN_MNEMO") + "'");
}

// The index texts of a register array; none, after a warning, when it cannot be expanded.
std::optional<std::vector<std::string>> IndexTexts(const Register& reg, const ListSite& site) {
    const std::string name = reg.m_name().value_or("UNKN_MNEMO");
    try {
        site.limit.Take(reg.m_i_dim, name);
        return ArrayIndexTexts(reg.m_dimIndex, reg.m_i_dim, name);
    } catch (const std::runtime_error& failure) {
        site.warnings.Send("Peripheral: '" + site.scopeLabel + "', Register: '" + name + "'",
                           std::string(failure.what()) + "; the register is written as it is",
                           reg.m_i_sourceElement);
        return std::nullopt;
    }
}

void AppendElements(const Register& reg, const std::vector<std::string>& indices,
                    const IndexTextSet* namedIndices, const ListSite& site,
                    std::vector<Register>& out) {
    // The limit has passed the elements: room for them at once, growing as push_back would.
    if (out.capacity() - out.size() < reg.m_i_dim) {
        out.reserve(std::max(out.size() + reg.m_i_dim, 2 * out.capacity()));
    }
    for (std::uint32_t i = 0; i < reg.m_i_dim; ++i) {
        // Every text the copy would read is replaced by the element's own below.
        Register element = Register::WithoutTexts(reg);
        element.m_i_offset = reg.m_i_offset + i * reg.m_i_dimIncrement;
        element.m_e_access = reg.m_e_access;  // a forced access goes to every element
        element.m_fields = reg.m_fields;
        element.m_dimIndex = reg.m_dimIndex;
        if (reg.m_p_name) element.m_name(ApplyNamingRule(*reg.m_p_name, indices[i]));
        if (reg.m_p_displayName) {
            element.m_displayName(ApplyNamingRule(*reg.m_p_displayName, indices[i]));
        }
        // The whole description stays, with the index in place of each placeholder.
        if (reg.m_p_description) {
            element.m_p_description = ReplacePlaceholders(*reg.m_p_description, indices[i]);
        }
        if (reg.m_p_derivated) {
            element.m_derivated(ElementReference(*reg.m_p_derivated, indices[i], namedIndices));
        }
        ExpandFields(element, site);
        out.push_back(std::move(element));
    }
}

}  // namespace

std::vector<Register> GenerateNewRegisters(
    const std::string& moduleName, std::vector<Register>& registers,
    const std::vector<korvane::QuarlinXMLCompilationSettings::special_element>& specials,
    ExpansionLimit& limit, const ExpansionWarnings& warnings, const std::string& scopeLabel) {
    const ListSite site{limit, warnings, scopeLabel.empty() ? moduleName : scopeLabel};
    // Names before expansion; of several registers with one name the last one is the base.
    std::unordered_map<std::string, std::size_t> byName;
    for (std::size_t i = 0; i < registers.size(); ++i) {
        if (registers[i].m_p_name) byName[*registers[i].m_p_name] = i;
    }
    std::vector<std::optional<std::size_t>> baseOf(registers.size());
    for (std::size_t i = 0; i < registers.size(); ++i) {
        if (!registers[i].m_p_derivated) continue;
        const auto base = byName.find(*registers[i].m_p_derivated);
        if (base != byName.end()) baseOf[i] = base->second;
    }
    // Bases first, so that a chain hands its array properties down whatever the order.
    const DerivationOrder order = OrderDerivations(baseOf);
    for (const std::size_t i : order.order) {
        if (!baseOf[i] || order.onCycle[i]) continue;
        // Array properties come from the base only where the register gives none itself.
        Register& reg = registers[i];
        const Register& from = registers[*baseOf[i]];
        if (reg.m_i_dim == 0) reg.m_i_dim = from.m_i_dim;
        if (reg.m_i_dimIncrement == 0) reg.m_i_dimIncrement = from.m_i_dimIncrement;
    }
    // Whether each array's copies derive from elements of a named array, decided before any
    // register moves.
    NamedIndexTexts sets(registers.size());
    std::vector<const IndexTextSet*> namedIndices(registers.size(), nullptr);
    for (std::size_t i = 0; i < registers.size(); ++i) {
        if (baseOf[i] && registers[i].m_i_dim > 0) {
            const Register& named = registers[*baseOf[i]];
            namedIndices[i] = sets.At(*baseOf[i], named.m_dimIndex, named.m_i_dim);
        }
    }
    std::vector<Register> result;
    result.reserve(registers.size());
    for (std::size_t i = 0; i < registers.size(); ++i) {
        Register& reg = registers[i];
        ApplyForcedAccess(reg, moduleName, specials);
        std::optional<std::vector<std::string>> indices;
        if (reg.m_i_dim > 0) {
            indices = IndexTexts(reg, site);
            if (!indices) reg.m_i_dim = 0;
        } else if (reg.m_p_name && HasPlaceholder(*reg.m_p_name)) {
            site.warnings.Send(
                "Peripheral: '" + site.scopeLabel + "', Register: '" + *reg.m_p_name + "'",
                "The name holds a placeholder but dim is 0; the register is written as it is",
                reg.m_i_sourceElement);
        }
        if (indices) {
            AppendElements(reg, *indices, namedIndices[i], site, result);
        } else {
            ExpandFields(reg, site);
            result.push_back(std::move(reg));
        }
    }
    return result;
}

}  // namespace tessaly
