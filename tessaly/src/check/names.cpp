/*
 * Checks that names are C identifiers and that no two source elements share a name within one
 * scope. The peripherals of the device, the clusters of one level, the registers of one list and
 * the fields of one register each get a Scope of their own, which reports to the shared
 * FindingList as names are entered. Registers are reached through ForEachRegisterList, while
 * clusters are walked by recursion.
 */
#include <unordered_map>

#include "check/check_rules.hpp"
#include "check/device_walk.hpp"
#include "check/rule_ids.hpp"

namespace tessaly {

namespace {

// Accepts ASCII letters, digits and '_' with no leading digit, whatever the locale; an empty name
// fails. C keywords are not tested, so 'int' passes.
bool IsIdentifier(const std::string& name) {
    if (name.empty()) return false;
    const auto letter = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    };
    if (!letter(name.front())) return false;
    for (char c : name) {
        if (!letter(c) && !(c >= '0' && c <= '9')) return false;
    }
    return true;
}

// One scope of names; the first holder of a name is remembered.
class Scope {
public:
    Scope(FindingList& findings, std::string where)
        : m_findings(findings), m_where(std::move(where)) {}

    void Enter(const std::string& key, const std::string& name, const char* kind,
               std::uint32_t element) {
        // Element 0 stands for no element, so such a name is neither tested nor remembered.
        if (element == 0) return;
        if (!IsIdentifier(name)) {
            m_findings.Add(rule::kNameNotIdentifier, element, 0,
                           std::string(kind) + " name '" + name + "' in " + m_where +
                               " is not a C identifier");
        }
        const auto [first, fresh] = m_first.emplace(key, element);
        // Array elements and derived copies carry their source's number, so the same name coming
        // from the same element is no repetition. The first holder stays in the map, and a third
        // use is reported against it too.
        if (fresh || first->second == element) return;
        m_findings.Add(rule::kNameRepeated, element, first->second,
                       std::string(kind) + " name '" + name + "' is given twice in " + m_where);
    }

private:
    // Held by reference, so the list must outlive the scope.
    FindingList& m_findings;
    std::string m_where;
    std::unordered_map<std::string, std::uint32_t> m_first;
};

// Each call opens a scope for one level only; a nested cluster may therefore bear the name of a
// cluster above it.
void CheckClusters(const std::vector<Cluster>& clusters, const Peripheral& peripheral,
                   const Cluster* parent, FindingList& findings) {
    Scope scope(findings, ScopeText(peripheral, parent));
    for (const Cluster& cluster : clusters) {
        if (cluster.m_name)
            scope.Enter(*cluster.m_name, *cluster.m_name, "cluster", cluster.m_i_sourceElement);
        CheckClusters(cluster.m_cluster, peripheral, &cluster, findings);
    }
}

void CheckRegisters(const std::vector<Register>& registers, const Peripheral& peripheral,
                    const Cluster* cluster, FindingList& findings) {
    const std::string where = ScopeText(peripheral, cluster);
    Scope scope(findings, where);
    for (const Register& reg : registers) {
        // Alternatives in different groups may share a name.
        const std::string name = RegisterName(reg);
        // The line break keeps name and group apart in the key: 'CR' in group 'A' becomes "CR\nA"
        // and does not clash with a plain 'CR'. The message still shows the bare name.
        scope.Enter(name + "\n" + reg.m_alternateGroup.value_or(""), name, "register",
                    reg.m_i_sourceElement);
        if (!reg.m_fields) continue;
        Scope fields(findings, "register '" + name + "' of " + where);
        for (const Field& field : reg.m_fields->m_field) {
            fields.Enter(field.m_name(), field.m_name(), "field", field.m_i_sourceElement);
        }
    }
}

}  // namespace

void CheckNames(const device& expanded, FindingList& findings) {
    if (!expanded.m_peripherals) return;
    Scope peripherals(findings, "the device");
    for (const Peripheral& peripheral : expanded.m_peripherals->m_peripheral) {
        peripherals.Enter(peripheral.m_name(), peripheral.m_name(), "peripheral",
                          peripheral.m_i_sourceElement);
        ForEachRegisterList(peripheral,
                            [&](const std::vector<Register>& registers, const Cluster* cluster) {
                                CheckRegisters(registers, peripheral, cluster, findings);
                            });
        if (peripheral.m_registers) {
            // One call with no parent is enough, since CheckClusters descends by itself.
            CheckClusters(peripheral.m_registers->m_cluster, peripheral, nullptr, findings);
        }
    }
}

}  // namespace tessaly
