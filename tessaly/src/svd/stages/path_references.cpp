/*
 * Resolves the derivedFrom paths of registers, fields and value blocks that are still marked as
 * pending. ResolvePathReferences first checks that there is such a path, then has PathResolution
 * walk the device again and again, since a base that is itself pending has to be settled before
 * anything can take from it. During a walk, Visit keeps the chain of enclosing scopes that Find
 * searches from the inside out before it tries the peripherals by name. A last pass reports as
 * cycles the references whose base is still pending. Each reference that is dealt with loses its
 * mark, whether or not a base was found.
 */
#include <algorithm>
#include <unordered_set>

#include "svd/stages/derivation.hpp"
#include "svd/stages/path_parts.hpp"
#include "text/text_case.hpp"

namespace tessaly {

namespace {

// The registers and clusters of one level: a peripheral's registers block or a cluster.
struct Scope {
    // Both pointers refer to vectors inside the model, so those vectors must not grow or shrink
    // while a scope is in use.
    std::vector<Register>* registers;
    std::vector<Cluster>* clusters;
    // Used only in warnings; scopes made just for a lookup leave it empty.
    std::string label;
};

// A plain cluster holds its nested clusters in a nameless group, which a path does not name.
Cluster* FindCluster(std::vector<Cluster>& clusters, const std::string& name) {
    // Named clusters of this level are tried before the nameless groups, so a direct match wins
    // over one inside a group. The search does not enter clusters that have another name.
    for (Cluster& cluster : clusters) {
        if (cluster.m_name == name) return &cluster;
    }
    for (Cluster& cluster : clusters) {
        if (cluster.m_name) continue;
        if (Cluster* found = FindCluster(cluster.m_cluster, name)) return found;
    }
    return nullptr;
}

// The register that `parts[from, end)` names below `scope`: clusters, then the register.
Register* FindBelow(Scope scope, const std::vector<std::string>& parts, std::size_t from,
                    std::size_t end) {
    // Happens when a path has no part left for the register, as when a single name is tried as a
    // peripheral.
    if (from >= end) return nullptr;
    std::vector<Register>* registers = scope.registers;
    std::vector<Cluster>* clusters = scope.clusters;
    // Every part but the last must name a cluster: for CLK.CH.CTRL the loop steps into CLK and
    // then CH, and CTRL is looked up among the registers of CH.
    for (std::size_t i = from; i + 1 < end; ++i) {
        Cluster* next = clusters != nullptr ? FindCluster(*clusters, parts[i]) : nullptr;
        if (next == nullptr) return nullptr;
        registers = &next->m_register;
        clusters = &next->m_cluster;
    }
    if (registers == nullptr) return nullptr;
    for (Register& reg : *registers) {
        if (reg.m_p_name == parts[end - 1]) return &reg;
    }
    return nullptr;
}

// Holds the state of one walk: the scopes around the current element and the flags that tell
// whether another pass is worthwhile.
class PathResolution {
public:
    explicit PathResolution(TopArchitecture& architecture) : m_architecture(architecture) {}

    // Walks every registers block once; true when some reference was resolved.
    bool Pass(bool last) {
        m_last = last;
        m_progress = false;
        m_pending = false;
        // Peripherals can share one registers block; visiting it a second time would be wasted,
        // and its elements are reported under the first peripheral that holds it.
        std::unordered_set<const Registers*> seen;
        for (Peripheral& peripheral : m_architecture.m_Top->m_peripherals->m_peripheral) {
            if (!peripheral.m_registers || !seen.insert(peripheral.m_registers.get()).second) {
                continue;
            }
            m_chain.clear();
            Visit({&peripheral.m_registers->m_register, &peripheral.m_registers->m_cluster,
                   peripheral.m_name()});
        }
        // Another pass helps only if this one settled something and something else still waits. If
        // A takes from B, B from C, and A is visited first, pass one settles B and leaves A
        // waiting, and pass two settles A and ends the loop.
        return m_progress && m_pending;
    }

private:
    void Visit(const Scope& scope) {
        // The scope has to be on the chain before its elements are resolved, because Find starts
        // from the innermost one; it is removed again once the nested clusters are done.
        m_chain.push_back(scope);
        for (Register& reg : *scope.registers) {
            if (reg.m_b_pathPending) ResolveRegister(reg, scope.label);
            if (!reg.m_fields) continue;
            for (Field& field : reg.m_fields->m_field) {
                if (field.m_b_pathPending) ResolveField(field, reg, scope.label);
                for (EnumeratedValues& block : *field.m_enumeratedValues) {
                    if (block.m_b_pathPending) ResolveBlock(block, field, reg, scope.label);
                }
            }
        }
        for (Cluster& cluster : *scope.clusters) {
            // A nameless group passes on its parent's label, since it has no name to show in a
            // warning.
            Visit({&cluster.m_register, &cluster.m_cluster,
                   cluster.m_name ? scope.label + "' Cluster: " + *cluster.m_name : scope.label});
        }
        m_chain.pop_back();
    }

    // From the element's own scope outwards, then from the device.
    Register* Find(const std::vector<std::string>& parts, std::size_t end) {
        // The nearest scope wins, so a register beside the element hides one of the same name
        // further out.
        for (auto scope = m_chain.rbegin(); scope != m_chain.rend(); ++scope) {
            if (Register* found = FindBelow(*scope, parts, 0, end)) return found;
        }
        // Only the peripheral part ignores case in the path; cluster and register names must match
        // exactly. For uart0.CTRL the first part is compared as UART0 and the search below that
        // peripheral starts at part 1.
        const std::string peripheral = korvane::ToUpperText(parts[0]);
        for (Peripheral& candidate : m_architecture.m_Top->m_peripherals->m_peripheral) {
            if (candidate.m_name() != peripheral || !candidate.m_registers) continue;
            const Scope scope{&candidate.m_registers->m_register, &candidate.m_registers->m_cluster,
                              ""};
            if (Register* found = FindBelow(scope, parts, 1, end)) return found;
        }
        return nullptr;
    }

    std::string Where(const std::string& label, const Register& reg) const {
        return "Warning (Peripheral: '" + label + "', Register: '" + reg.m_p_name.value_or("") +
               "'): ";
    }

    void ResolveRegister(Register& reg, const std::string& label) {
        const std::string& path = *reg.m_p_derivated;
        const std::vector<std::string> parts = PathParts(path);
        Register* base = Find(parts, parts.size());
        const std::string claim = Where(label, reg) +
                                  "Register is claimed to be derived from register '" + path +
                                  "' but ";
        // A register that names itself can never be settled by waiting, so it is reported at once.
        if (base == &reg) {
            reg.m_b_pathPending = false;
            m_architecture.SendMessage(claim + "the references form a cycle");
            return;
        }
        // A base that waits itself goes first; what still waits in the last pass is a cycle.
        if (base != nullptr && base->m_b_pathPending) {
            // Before the last pass the register keeps its mark and is tried again in the next one.
            m_pending = true;
            if (!m_last) return;
            // Clearing the mark breaks the cycle at this register. If A and B name each other and
            // A comes first, A is reported and left as it is, and B then finds A settled and takes
            // it as its base.
            reg.m_b_pathPending = false;
            m_architecture.SendMessage(claim + "the references form a cycle");
            return;
        }
        reg.m_b_pathPending = false;
        // A base that cannot be found counts as progress too, because registers waiting for this
        // one can now go on.
        m_progress = true;
        if (base == nullptr) {
            m_architecture.SendMessage(claim + "register '" + path + "' cannot be found");
            return;
        }
        TakeRegisterBase(reg, *base);
    }

    void ResolveField(Field& field, const Register& reg, const std::string& label) {
        const std::string& path = *field.m_p_derivated;
        const std::vector<std::string> parts = PathParts(path);
        const Field* base = nullptr;
        // The last part names the field and the parts before it the register. A path of one name
        // leaves nothing for the register, so no base is found.
        if (const Register* holder = Find(parts, parts.size() - 1); holder && holder->m_fields) {
            for (const Field& candidate : holder->m_fields->m_field) {
                if (candidate.m_name() == parts.back()) {
                    base = &candidate;
                    break;
                }
            }
        }
        const std::string claim = Where(label, reg) + "Field '" + field.m_name() +
                                  "' is claimed to be derived from field '" + path + "' but ";
        // The test against the field itself keeps a self-reference out of the waiting branch; it
        // is reported further down instead.
        if (base != nullptr && base != &field && base->m_b_pathPending) {
            m_pending = true;
            if (!m_last) return;
            field.m_b_pathPending = false;
            m_architecture.SendMessage(claim + "the references form a cycle");
            return;
        }
        field.m_b_pathPending = false;
        m_progress = true;
        if (base == nullptr) {
            m_architecture.SendMessage(claim + "field '" + path + "' cannot be found");
        } else if (base == &field) {
            m_architecture.SendMessage(claim + "the references form a cycle");
        } else {
            // Only the value blocks come from the base; the field's bits, name and access are not
            // touched here.
            field.m_enumeratedValues = base->m_enumeratedValues;
        }
    }

    // «REGISTER.FIELD.BLOCK» and longer paths, the register found as for register paths.
    void ResolveBlock(EnumeratedValues& block, const Field& field, const Register& reg,
                      const std::string& label) {
        const std::string& path = *block.m_p_derivated;
        const std::vector<std::string> parts = PathParts(path);
        const EnumeratedValues* base = nullptr;
        // At least three parts are needed: in CTRL.MODE.SEL, CTRL is looked up as the register,
        // MODE is the field and SEL the block.
        const Register* holder = parts.size() >= 3 ? Find(parts, parts.size() - 2) : nullptr;
        if (holder != nullptr && holder->m_fields) {
            for (const Field& candidate : holder->m_fields->m_field) {
                // There is no break after a match, so if several fields have the name, the last
                // matching block among all of them counts.
                if (candidate.m_name() != parts[parts.size() - 2]) continue;
                // Of several matching blocks the last one counts.
                for (const EnumeratedValues& other : *candidate.m_enumeratedValues) {
                    if (other.m_name() == parts.back()) base = &other;
                }
            }
        }
        const std::string claim = Where(label, reg) + "Field '" + field.m_name() +
                                  "' is claimed to be derived from field enumerated values '" +
                                  path + "' but ";
        if (base != nullptr && base != &block && base->m_b_pathPending) {
            m_pending = true;
            if (!m_last) return;
            block.m_b_pathPending = false;
            m_architecture.SendMessage(claim + "the references form a cycle");
            return;
        }
        block.m_b_pathPending = false;
        m_progress = true;
        if (base == nullptr) {
            m_architecture.SendMessage(claim + "enumerated value '" + path + "' cannot be found");
        } else if (base == &block) {
            m_architecture.SendMessage(claim + "the references form a cycle");
        } else {
            block.TakeEntriesOf(*base);
        }
    }

    TopArchitecture& m_architecture;
    // Scopes around the element being visited, outermost first.
    std::vector<Scope> m_chain;
    // Set for the final pass, in which a base that still waits is reported instead of waited for.
    bool m_last = false;
    bool m_progress = false;
    bool m_pending = false;
};

// Covers the same elements as Visit but changes nothing, and stops at the first mark it finds.
bool AnyPending(const std::vector<Register>& registers, const std::vector<Cluster>& clusters) {
    for (const Register& reg : registers) {
        if (reg.m_b_pathPending) return true;
        if (!reg.m_fields) continue;
        for (const Field& field : reg.m_fields->m_field) {
            if (field.m_b_pathPending) return true;
            for (const EnumeratedValues& block : *field.m_enumeratedValues) {
                if (block.m_b_pathPending) return true;
            }
        }
    }
    for (const Cluster& cluster : clusters) {
        if (AnyPending(cluster.m_register, cluster.m_cluster)) return true;
    }
    return false;
}

}  // namespace

void ResolvePathReferences(TopArchitecture& architecture) {
    if (!architecture.m_Top || !architecture.m_Top->m_peripherals) return;
    bool any = false;
    for (const Peripheral& peripheral : architecture.m_Top->m_peripherals->m_peripheral) {
        if (peripheral.m_registers &&
            AnyPending(peripheral.m_registers->m_register, peripheral.m_registers->m_cluster)) {
            any = true;
            break;
        }
    }
    // Without any pending path the passes are skipped altogether.
    if (!any) return;
    PathResolution resolution(architecture);
    // Each pass resolves the references whose base waits for nothing; a chain of n paths takes
    // n passes, and what is left waits on a cycle.
    while (resolution.Pass(false)) {
    }
    // If nothing waits any more, this pass finds no marks and sends nothing.
    resolution.Pass(true);
}

}  // namespace tessaly
