/*
 * Checks that names are C identifiers and are not given twice within their scope. CheckNames opens
 * one scope for the peripherals, then goes through each peripheral's register lists and its tree
 * of clusters; every such list, and the fields of every register, get a Scope of their own.
 * Scope::Enter judges one name at once, while repeats of RESERVED are counted and reported by the
 * destructor, so the lifetime of a Scope decides what is counted together.
 */
#include <unordered_map>

#include "check/check_rules.hpp"
#include "check/device_walk.hpp"
#include "check/rule_ids.hpp"

namespace tessaly {

namespace {

// Compares plain ASCII ranges, so the result does not depend on the locale. An empty name fails,
// which also makes the call to front() valid.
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

bool IsReserved(const std::string& name) {
    static constexpr std::string_view kReserved = "RESERVED";
    if (name.size() != kReserved.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // In ASCII a capital lies 32 below its small letter, so 'r' (114) becomes 'R' (82).
        // 'Reserved' matches, while 'RESERVED0' has already failed on its length.
        const char c = name[i] >= 'a' && name[i] <= 'z' ? static_cast<char>(name[i] - 32) : name[i];
        if (c != kReserved[i]) return false;
    }
    return true;
}

// The name to judge as an identifier: the format's own array form "NAME[%s]" is read without
// its brackets.
std::string IdentifierPart(const std::string& name, std::uint32_t element,
                           const WrittenNames& written) {
    // The lookup goes by element because name is already expanded and no longer shows the %s. For
    // an element written 'CH[%s]', the name 'CH[3]' is judged as 'CH3'; brackets in other names
    // stay and make them fail.
    const auto found = written.find(element);
    if (found == written.end() || found->second.find("[%s]") == std::string::npos) return name;
    std::string plain;
    for (char c : name) {
        if (c != '[' && c != ']') plain += c;
    }
    return plain;
}

// One scope of names; the first holder of a name is remembered. Names RESERVED given many
// times make one finding for the whole scope, when the scope is left.
class Scope {
public:
    Scope(FindingList& findings, const WrittenNames& written, std::string where)
        : m_findings(findings), m_written(written), m_where(std::move(where)) {}
    // The destructor reports, so a copy would report the same repeats again.
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    // The counter leaves out the first holder, hence the + 1: three fields named RESERVED make two
    // repeats and the message says 3 times.
    ~Scope() {
        if (m_reservedRepeats == 0) return;
        m_findings.Add(rule::kReservedNameRepeated, m_reservedElement, 0,
                       std::string(m_reservedKind) + " name '" + m_reservedName + "' is given " +
                           std::to_string(m_reservedRepeats + 1) + " times in " + m_where);
    }

    // The key decides what counts as the same name, while name is what gets judged and shown.
    // Element 0 is ignored altogether.
    void Enter(const std::string& key, const std::string& name, const char* kind,
               std::uint32_t element) {
        if (element == 0) return;
        if (!IsIdentifier(IdentifierPart(name, element, m_written))) {
            m_findings.Add(rule::kNameNotIdentifier, element, 0,
                           std::string(kind) + " name '" + name + "' in " + m_where +
                               " is not a C identifier");
        }
        const auto [first, fresh] = m_first.emplace(key, element);
        // The same element again is an array element or a derived copy, not a second use of the
        // name in the file.
        if (fresh || first->second == element) return;
        if (IsReserved(name)) {
            // Only the first repeat fills these members, so the finding stands at the first holder
            // of the name.
            if (m_reservedRepeats++ == 0) {
                m_reservedElement = first->second;
                m_reservedName = name;
                m_reservedKind = kind;
            }
            return;
        }
        m_findings.Add(rule::kNameRepeated, element, first->second,
                       std::string(kind) + " name '" + name + "' is given twice in " + m_where);
    }

private:
    FindingList& m_findings;
    const WrittenNames& m_written;
    std::string m_where;
    std::unordered_map<std::string, std::uint32_t> m_first;
    std::uint32_t m_reservedRepeats = 0;
    std::uint32_t m_reservedElement = 0;
    std::string m_reservedName;
    // Kept as a bare pointer until the destructor runs; the callers pass string literals, which
    // live long enough.
    const char* m_reservedKind = "";
};

// Each call covers one level, so clusters on different levels or under different parents may share
// a name. A cluster without a name is not entered, but its children are still visited.
void CheckClusters(const std::vector<Cluster>& clusters, const Peripheral& peripheral,
                   const Cluster* parent, const WrittenNames& written, FindingList& findings) {
    Scope scope(findings, written, ScopeText(peripheral, parent));
    for (const Cluster& cluster : clusters) {
        if (cluster.m_name)
            scope.Enter(*cluster.m_name, *cluster.m_name, "cluster", cluster.m_i_sourceElement);
        CheckClusters(cluster.m_cluster, peripheral, &cluster, written, findings);
    }
}

void CheckRegisters(const std::vector<Register>& registers, const Peripheral& peripheral,
                    const Cluster* cluster, const WrittenNames& written, FindingList& findings) {
    const std::string where = ScopeText(peripheral, cluster);
    Scope scope(findings, written, where);
    for (const Register& reg : registers) {
        // Alternatives in different groups may share a name.
        const std::string name = RegisterName(reg);
        // The line break separates name and group in the key. 'CTRL' in groups A and B gives two
        // keys, while two 'CTRL' without a group share one and are reported.
        scope.Enter(name + "\n" + reg.m_alternateGroup.value_or(""), name, "register",
                    reg.m_i_sourceElement);
        if (!reg.m_fields) continue;
        // Made anew for each register, so its RESERVED count ends with that register's fields.
        Scope fields(findings, written, "register '" + name + "' of " + where);
        for (const Field& field : reg.m_fields->m_field) {
            fields.Enter(field.m_name(), field.m_name(), "field", field.m_i_sourceElement);
        }
    }
}

}  // namespace

void CheckNames(const device& expanded, const WrittenNames& written, FindingList& findings) {
    if (!expanded.m_peripherals) return;
    Scope peripherals(findings, written, "the device");
    for (const Peripheral& peripheral : expanded.m_peripherals->m_peripheral) {
        peripherals.Enter(peripheral.m_name(), peripheral.m_name(), "peripheral",
                          peripheral.m_i_sourceElement);
        ForEachRegisterList(peripheral,
                            [&](const std::vector<Register>& registers, const Cluster* cluster) {
                                CheckRegisters(registers, peripheral, cluster, written, findings);
                            });
        if (peripheral.m_registers) {
            CheckClusters(peripheral.m_registers->m_cluster, peripheral, nullptr, written,
                          findings);
        }
    }
}

}  // namespace tessaly
