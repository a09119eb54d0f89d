/*
 * Checks that derivedFrom references lead to an element of the right kind and don't run in a
 * circle. CheckDerivations gathers the names of the whole device, then turns each list of siblings
 * into Member rows and passes them to CheckScope, which does the lookup and the cycle search for
 * every kind alike. The rows point into the device and at scope texts held by the caller, so both
 * must live until CheckScope returns. Failed references also go into `flagged`, which
 * CheckConversionNotes uses to drop warnings about the same reference.
 */
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "check/check_rules.hpp"
#include "check/device_walk.hpp"
#include "check/rule_ids.hpp"

namespace tessaly {

namespace {

using NameSet = std::unordered_set<std::string>;

// Every name of each kind in the device: a dotted path is taken as found when its last part
// names an element of the kind anywhere, and so are value blocks named from a wider scope.
struct DeviceNames {
    NameSet clusters, registers, fields, blocks;
};

// Names from all depths and all peripherals end up in one flat set with no record of where they
// were found, which is why only the last part of a path can be tested against it.
void CollectClusters(const std::vector<Cluster>& clusters, DeviceNames& names) {
    for (const Cluster& cluster : clusters) {
        if (cluster.m_name) names.clusters.insert(*cluster.m_name);
        CollectClusters(cluster.m_cluster, names);
    }
}

// Needs `m_peripherals` to be present; CheckDerivations returns early when it is not. Peripheral
// names are not gathered, as peripherals are looked up only among themselves.
DeviceNames CollectNames(const device& top) {
    DeviceNames names;
    for (const Peripheral& peripheral : top.m_peripherals->m_peripheral) {
        if (!peripheral.m_registers) continue;
        // ForEachRegisterList visits register lists and passes over cluster names, so these take a
        // walk of their own.
        CollectClusters(peripheral.m_registers->m_cluster, names);
        ForEachRegisterList(
            peripheral, [&](const std::vector<Register>& registers, const Cluster*) {
                for (const Register& reg : registers) {
                    if (reg.m_p_name) names.registers.insert(*reg.m_p_name);
                    if (!reg.m_fields) continue;
                    for (const Field& field : reg.m_fields->m_field) {
                        names.fields.insert(field.m_name());
                        for (const EnumeratedValues& block : *field.m_enumeratedValues) {
                            if (block.m_p_name) names.blocks.insert(*block.m_p_name);
                        }
                    }
                }
            });
    }
    return names;
}

// "UART0.CR.EN" gives "EN"; a path without a dot is returned whole.
std::string LastPart(const std::string& path) {
    const auto dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(dot + 1);
}

// One element of a scope that may derive from another of the same scope.
struct Member {
    std::string name;
    // Zero for an element that is no array; peripherals and value blocks are entered with 0
    // throughout.
    std::uint32_t dim;
    // Points at the optional inside the device, so the pointer itself is set for each member and
    // an empty optional means that it derives from nothing.
    const std::optional<std::string>* reference;
    // With 0 here CheckScope doesn't check the member's own reference, but other members can still
    // refer to it.
    std::uint32_t element;
    const char* kind;
    const std::string* scope;  // where the scope lies; none for the device's peripherals

    // "register 'R' of peripheral 'P'", made only for a finding.
    std::string What() const {
        return std::string(kind) + " '" + name + "'" + (scope != nullptr ? " of " + *scope : "");
    }
};

// `at` must not lie beyond the end of `text`, or compare throws; a single character left at the
// end simply doesn't match.
bool IsPlaceholder(std::string_view text, std::size_t at) {
    return text.compare(at, 2, "%s") == 0 || text.compare(at, 2, "%S") == 0;
}

// Whether `reference` names an element of the array `name`: the placeholder standing for its
// index, or, without placeholder, the index appended.
bool NamesArrayElement(const std::string& name, std::uint32_t dim, const std::string& reference) {
    // For "CH%s_CR" the prefix is "CH" and the suffix "_CR": "CH12_CR" has 7 characters, more than
    // 2 + 3, and matches, while "CH_CR" has just 5 and leaves no room for an index. A name without
    // placeholder, such as "R", has an empty suffix and matches "R3". The index text is not
    // compared with `dim`.
    if (dim == 0) return false;
    std::size_t at = 0;
    while (at + 1 < name.size() && !IsPlaceholder(name, at)) ++at;
    const bool placeholder = at + 1 < name.size();
    const std::string prefix = placeholder ? name.substr(0, at) : name;
    const std::string suffix = placeholder ? name.substr(at + 2) : "";
    // The length test has to come first: it demands at least one character for the index and keeps
    // the subtraction for the suffix from wrapping below zero.
    return reference.size() > prefix.size() + suffix.size() && reference.rfind(prefix, 0) == 0 &&
           reference.compare(reference.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Checks the references of one scope: plain names are looked up among its members (arrays
// by their elements' names too), else in `wider`; cycles are followed among the members.
void CheckScope(const std::vector<Member>& members, const NameSet& wider, const char* kind,
                bool plainInWider, FindingList& findings, std::set<std::string>& flagged) {
    // Maps a name to its position in `members`; emplace keeps the first of several members with
    // the same name, so references resolve to that one.
    std::unordered_map<std::string, std::size_t> table;
    for (std::size_t i = 0; i < members.size(); ++i) table.emplace(members[i].name, i);
    for (std::size_t i = 0; i < members.size(); ++i) {
        const Member& member = members[i];
        if (!*member.reference || member.element == 0) continue;
        const std::string& reference = **member.reference;
        const bool dotted = reference.find('.') != std::string::npos;
        // A dotted path is never looked up among the siblings, even if its last part names one; it
        // is only tested against `wider` and takes no part in the cycle search.
        const auto local = dotted ? table.end() : table.find(reference);
        if (local == table.end()) {
            const bool element =
                !dotted && std::any_of(members.begin(), members.end(), [&](const Member& m) {
                    return NamesArrayElement(m.name, m.dim, reference);
                });
            // The name of an array element counts as found, and the chain is not followed from
            // there.
            if (element) continue;
            // Plain names may be found in the wider scope only for value blocks, the one kind that
            // passes `plainInWider` as true. A register named plainly from another peripheral is
            // therefore reported as unknown.
            const bool elsewhere =
                (dotted || plainInWider) && wider.count(dotted ? LastPart(reference) : reference);
            if (!elsewhere) {
                flagged.insert(reference);
                findings.Add(
                    rule::kDerivedUnknown, member.element, 0,
                    "derivedFrom '" + reference + "' of " + member.What() + " names no " + kind);
            }
            continue;
        }
        // Follow the chain inside the scope; coming back to this member is a cycle.
        std::size_t at = local->second;
        // With A from B and B from A, the walk for A starts at B, steps to A and reports; B later
        // gets its own finding. An element derived from itself is caught at once. The bound on
        // hops is for a member that leads into a circle without belonging to it: C from A would go
        // round A and B for ever, and ends here without a finding for C.
        for (std::size_t hops = 0; hops <= members.size(); ++hops) {
            if (at == i) {
                flagged.insert(reference);
                findings.Add(rule::kDerivedCycle, member.element, 0,
                             "derivedFrom '" + reference + "' of " + member.What() +
                                 " leads round in a cycle");
                break;
            }
            const auto& next = *members[at].reference;
            // The chain leaves the scope or ends, so it can't come back to this member. A broken
            // link further along is reported when the member holding it has its turn.
            if (!next || next->find('.') != std::string::npos) break;
            const auto step = table.find(*next);
            if (step == table.end()) break;
            at = step->second;
        }
    }
}

// Checks the value blocks of each field as scopes of their own, then the fields of the register as
// one scope.
void CheckFields(const Register& reg, const std::string& where, const DeviceNames& names,
                 FindingList& findings, std::set<std::string>& flagged) {
    if (!reg.m_fields) return;
    std::vector<Member> fields;
    for (const Field& field : reg.m_fields->m_field) {
        fields.push_back({field.m_name(), field.m_i_dim, &field.m_p_derivated,
                          field.m_i_sourceElement, "field", &where});
        for (const EnumeratedValues& block : *field.m_enumeratedValues) {
            if (!block.m_p_derivated) continue;
            // Has to outlive `blocks`, whose rows point at it for their messages.
            const std::string fieldWhere = "field '" + field.m_name() + "' of " + where;
            std::vector<Member> blocks;
            for (const EnumeratedValues& other : *field.m_enumeratedValues) {
                blocks.push_back({other.m_name(), 0, &other.m_p_derivated, other.m_i_sourceElement,
                                  "enumeratedValues", &fieldWhere});
            }
            CheckScope(blocks, names.blocks, "enumeratedValues block", true, findings, flagged);
            // One call to CheckScope covers all blocks of the field, so the first derived block is
            // enough to start it; going on would check the same list again.
            break;
        }
    }
    CheckScope(fields, names.fields, "field", false, findings, flagged);
}

// Each list of sibling clusters is one scope. Nested lists are checked during the loop, so their
// findings are added before those of the list that holds them.
void CheckClusterList(const std::vector<Cluster>& clusters, const Peripheral& peripheral,
                      const Cluster* parent, const DeviceNames& names, FindingList& findings,
                      std::set<std::string>& flagged) {
    const std::string scope = ScopeText(peripheral, parent);
    std::vector<Member> members;
    for (const Cluster& cluster : clusters) {
        members.push_back({cluster.m_name.value_or(""), cluster.m_i_dim, &cluster.m_derivated,
                           cluster.m_i_sourceElement, "cluster", &scope});
        CheckClusterList(cluster.m_cluster, peripheral, &cluster, names, findings, flagged);
    }
    CheckScope(members, names.clusters, "cluster", false, findings, flagged);
}

}  // namespace

void CheckDerivations(const device& bound, FindingList& findings, std::set<std::string>& flagged) {
    if (!bound.m_peripherals) return;
    const DeviceNames names = CollectNames(bound);
    std::vector<Member> peripherals;
    for (const Peripheral& peripheral : bound.m_peripherals->m_peripheral) {
        peripherals.push_back({peripheral.m_name(), 0, &peripheral.m_p_derivated,
                               peripheral.m_i_sourceElement, "peripheral", nullptr});
        if (!peripheral.m_registers) continue;
        CheckClusterList(peripheral.m_registers->m_cluster, peripheral, nullptr, names, findings,
                         flagged);
        ForEachRegisterList(peripheral, [&](const std::vector<Register>& registers,
                                            const Cluster* cluster) {
            std::vector<Member> members;
            members.reserve(registers.size());
            // Lives as long as the rows and field texts made from it in this call, since the rows
            // keep only its address.
            const std::string scope = ScopeText(peripheral, cluster);
            for (const Register& reg : registers) {
                members.push_back({RegisterName(reg), reg.m_i_dim, &reg.m_p_derivated,
                                   reg.m_i_sourceElement, "register", &scope});
                if (reg.m_fields) {
                    const std::string where = "register '" + RegisterName(reg) + "' of " + scope;
                    CheckFields(reg, where, names, findings, flagged);
                }
            }
            CheckScope(members, names.registers, "register", false, findings, flagged);
        });
    }
    // Peripherals have no wider scope: with an empty set, a reference that names none of them,
    // dotted ones included, is reported as unknown.
    CheckScope(peripherals, NameSet{}, "peripheral", false, findings, flagged);
}

}  // namespace tessaly
