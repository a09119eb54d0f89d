/*
 * Resolves the derivedFrom references of one register list: register from register, field from
 * field of the same register, enumerated value block from block of the same field.
 * InheritsRegisters walks the list once, entering names and noting references; on the way the
 * fields and blocks of each register are resolved, and only after the walk do registers take over
 * from their bases. ResolveReferences reports unknown names and cycles through callbacks and hands
 * back pairs of positions to copy between. Dotted references of registers and fields are only
 * marked as pending here, while those of value blocks are first tried through
 * FindValueInElementChain.
 */
#include <stdexcept>
#include <unordered_set>

#include "svd/stages/derivation.hpp"
#include "svd/stages/derivation_order.hpp"
#include "svd/stages/derived_content.hpp"
#include "svd/stages/path_parts.hpp"

namespace tessaly {

namespace {

// Builds a prefix such as "Warning (Peripheral: 'UART0', Register: 'CR'): "; it ends in a space,
// so callers append their text directly.
std::string Where(const std::string& scopeLabel, const std::string& registerName) {
    return "Warning (Peripheral: '" + scopeLabel + "', Register: '" + registerName + "'): ";
}

std::string NameOf(const Register& reg) { return reg.m_p_name.value_or(""); }

// A register without an access of its own takes its base's, or what its base waits for.
void TakeAccess(Register& to, const Register& from) {
    if (to.m_s_access) return;
    // The base's own access outranks the default it is still waiting with. When the base has
    // neither, the register is left unchanged and keeps whatever default it holds itself.
    const std::optional<std::string>& access =
        from.m_s_access ? from.m_s_access : from.m_s_defaultAccess;
    if (access) {
        to.InheritAccess(*access);
        to.m_b_accessInherited = true;
    }
}

// Of several matching blocks the last one in search order counts.
void FindBlock(Field& field, const std::string& blockName, const EnumeratedValues*& found) {
    // `found` is overwritten at each match and not cleared here, so a search over several fields
    // or registers must start it at null and ends with the last match of them all. It points into
    // the vector, which must not be resized while the pointer is in use.
    for (const EnumeratedValues& block : *field.m_enumeratedValues) {
        if (block.m_name() == blockName) found = &block;
    }
}

void FindInFields(std::vector<Field>& fields, const std::string& fieldName,
                  const std::string& blockName, const EnumeratedValues*& found) {
    for (Field& field : fields) {
        if (field.m_name() == fieldName) FindBlock(field, blockName, found);
    }
}

void FindInRegisters(std::vector<Register>& registers, const std::string& registerName,
                     const std::string& fieldName, const std::string& blockName,
                     const EnumeratedValues*& found) {
    for (Register& reg : registers) {
        // A register without a name matches nothing, not even an empty text, because an empty
        // optional differs from every string.
        if (reg.m_p_name != registerName || !reg.m_fields) continue;
        FindInFields(reg.m_fields->m_field, fieldName, blockName, found);
    }
}

// Treats two kinds of reference in one walk over the field's blocks: a dotted one is looked up at
// once, a plain name is noted and resolved after the walk against a table of all the blocks, so a
// block may derive from a later one.
void ResolveBlocks(TopArchitecture& architecture, std::vector<Register>& registers, Field& field,
                   std::vector<Field>& siblings, const std::string& scopeLabel,
                   const std::string& registerName, OuterBlockReferences& outer) {
    std::vector<EnumeratedValues>& blocks = *field.m_enumeratedValues;
    std::vector<NotedReference> noted;
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        const auto& reference = blocks[k].m_p_derivated;
        if (!reference) continue;
        if (reference->find('.') == std::string::npos) {
            noted.push_back({k, *reference});
            continue;
        }
        const std::vector<std::string> parts = PathParts(*reference);
        bool found = false;
        // The number of parts fixes where the search starts: 'MODE.Values' among the fields of
        // this register, 'CR.MODE.Values' among the registers of this list, 'UART0.CR.MODE.Values'
        // from the device down. Any other number leaves `found` false.
        if (parts.size() == 2) found = FindValueInElementChain(siblings, blocks[k], parts);
        if (parts.size() == 3) found = FindValueInElementChain(registers, blocks[k], parts);
        if (parts.size() == 4 && architecture.m_Top) {
            found = FindValueInElementChain(*architecture.m_Top, blocks[k], parts);
        }
        // Other scopes, clusters and longer paths are searched once every scope is done.
        if (!found) blocks[k].m_b_pathPending = true;
    }
    // Most blocks derive from nothing by name; they need neither the table nor the texts.
    if (noted.empty()) return;
    NameTable table;
    for (std::size_t k = 0; k < blocks.size(); ++k) table.Enter(blocks[k].m_name(), k);
    const std::string where = Where(scopeLabel, registerName) + "Field '" + field.m_name() +
                              "' is claimed to be derived from field enumerated values '";
    // The three callbacks handle a name that is not in the table, a cycle, and a resolved pair.
    // When outer.Note returns true the reference has been handed on, together with the text for a
    // cycle, and no warning is sent here.
    ResolveReferences(
        blocks.size(), noted, table,
        [&](const NotedReference& ref) {
            // Names that are unique in the register, peripheral or device need no path.
            if (outer.Note(blocks[ref.position], ref.name,
                           where + ref.name + "' but the references form a cycle")) {
                return;
            }
            architecture.SendMessage(
                where + ref.name + "' but enumerated value '" + ref.name + "' cannot be found",
                blocks[ref.position].m_i_sourceElement, "derived-unknown");
        },
        [&](const NotedReference& ref) {
            architecture.SendMessage(where + ref.name + "' but the references form a cycle",
                                     blocks[ref.position].m_i_sourceElement, "derived-cycle");
        },
        [&](std::size_t derived, std::size_t base) {
            blocks[derived].TakeEntriesOf(blocks[base]);
        });
}

// Whether no field of the list derives from another or holds values: its names are then all
// there is to resolve.
bool OnlyNames(const std::vector<Field>& fields) {
    for (const Field& field : fields) {
        if (field.m_p_derivated || !field.m_enumeratedValues->empty()) return false;
    }
    return true;
}

// `distinct` holds the fields blocks of this list whose names were all entered: the copies of
// an array share one block, which need not be entered again for every element.
void ResolveFields(TopArchitecture& architecture, std::vector<Register>& registers, Register& reg,
                   const std::string& scopeLabel, OuterBlockReferences& outer,
                   std::unordered_set<const Fields*>& distinct) {
    std::vector<Field>& fields = reg.m_fields->m_field;
    const bool onlyNames = OnlyNames(fields);
    // Only a block with nothing but names may be skipped. One with derivations or values is worked
    // through for each register that shares it, and its messages then carry that register's name.
    if (onlyNames && distinct.count(reg.m_fields.get()) != 0) return;
    const std::string registerName = reg.m_p_name.value_or("");
    NameTable table;
    std::vector<NotedReference> noted;
    bool entered = true;
    for (std::size_t j = 0; j < fields.size(); ++j) {
        // A field whose key is taken stays out of the table; the others resolve as usual.
        if (!table.Enter(fields[j].m_name(), j)) {
            entered = false;
            architecture.SendMessage(Where(scopeLabel, registerName) + "Field '" +
                                         fields[j].m_name() + "' cannot be entered as '" +
                                         fields[j].m_name() + std::to_string(j) +
                                         "', which another field holds; no derivedFrom can name it",
                                     fields[j].m_i_sourceElement);
        }
        if (fields[j].m_p_derivated) noted.push_back({j, *fields[j].m_p_derivated});
        if (!fields[j].m_enumeratedValues->empty()) {
            // Blocks are resolved during the walk, before any field takes over from its base
            // below, so a derived field receives blocks whose references within the base field
            // have already been dealt with.
            ResolveBlocks(architecture, registers, fields[j], fields, scopeLabel, registerName,
                          outer);
        }
    }
    // A block with a name that could not be entered is not remembered, so the warning comes again
    // for each register that shares it.
    if (onlyNames && entered) distinct.insert(reg.m_fields.get());
    if (noted.empty()) return;
    const std::string where = Where(scopeLabel, registerName);
    ResolveReferences(
        fields.size(), noted, table,
        [&](const NotedReference& ref) {
            if (IsPath(ref.name)) {
                fields[ref.position].m_b_pathPending = true;
                return;
            }
            architecture.SendMessage(where + "Field '" + fields[ref.position].m_name() +
                                         "' is claimed to be derived from field '" + ref.name +
                                         "' but field '" + ref.name + "' cannot be found",
                                     fields[ref.position].m_i_sourceElement, "derived-unknown");
        },
        [&](const NotedReference& ref) {
            architecture.SendMessage(where + "Field '" + fields[ref.position].m_name() +
                                         "' is claimed to be derived from field '" + ref.name +
                                         "' but the references form a cycle",
                                     fields[ref.position].m_i_sourceElement, "derived-cycle");
        },
        [&](std::size_t derived, std::size_t base) {
            // Only the enumerated values pass from base to derived field, and they replace the
            // blocks the derived field held; its other members stay as they are.
            fields[derived].m_enumeratedValues = fields[base].m_enumeratedValues;
        });
}

}  // namespace

// A single dot decides: 'UART0.CR' is a path, 'CR' is a name to look up in the list at hand.
bool IsPath(const std::string& reference) { return reference.find('.') != std::string::npos; }

// Fills the gaps of `to` from `from`; description, access and size that `to` already has are kept.
// Fields have three cases: with none of its own, `to` shares the base's block; with a different
// block, both are merged; with the very same block, as among copies of one array, nothing is done.
void TakeRegisterBase(Register& to, const Register& from) {
    if (!to.m_fields) {
        to.m_fields = from.m_fields;
    } else if (from.m_fields && to.m_fields != from.m_fields) {
        // Only this register's pointer is replaced; others that share its former block go on
        // pointing to that one.
        to.m_fields = MergedFields(*from.m_fields, *to.m_fields);
    }
    if (!to.m_p_description) to.m_p_description = from.m_p_description;
    TakeAccess(to, from);
    // Size 0 means not given. If the base has size 0 and a waiting default of 16, the register
    // gets 16; if both are 0, it stays at 0 and its own waiting default is untouched.
    if (to.m_i_size == 0) {
        // A base that is itself derived may still wait for its inherited size.
        to.m_i_size = from.m_i_size != 0 ? from.m_i_size : from.m_i_defaultSize;
    }
}

void InheritsRegisters(TopArchitecture& architecture, std::vector<Register>& registers,
                       const std::string& scopeLabel, OuterBlockReferences& outer) {
    NameTable table;
    std::vector<NotedReference> noted;
    // Raw pointers are enough as keys: no register exchanges its fields block until the walk is
    // over, so each block stays alive and its address stays unique.
    std::unordered_set<const Fields*> distinct;
    for (std::size_t i = 0; i < registers.size(); ++i) {
        Register& reg = registers[i];
        // A register that cannot be entered stays out of the table; the others resolve as usual.
        if (!reg.m_p_name) {
            architecture.SendMessage(
                Where(scopeLabel, "") + "A register has no name; no derivedFrom can name it",
                reg.m_i_sourceElement);
        } else if (!table.Enter(*reg.m_p_name, i)) {
            architecture.SendMessage(
                Where(scopeLabel, *reg.m_p_name) + "Register cannot be entered as '" +
                    *reg.m_p_name + std::to_string(i) +
                    "', which another register holds; no derivedFrom can name it",
                reg.m_i_sourceElement);
        }
        // This stands outside the name checks because a register that no reference can name may
        // still derive from another.
        if (reg.m_p_derivated) noted.push_back({i, *reg.m_p_derivated});
        if (reg.m_fields && !reg.m_fields->m_field.empty()) {
            // Fields are resolved before registers take over from their bases, so a field's plain
            // reference is looked up among the register's own fields, and what a base hands on has
            // already been through this step.
            ResolveFields(architecture, registers, reg, scopeLabel, outer, distinct);
        }
    }
    ResolveReferences(
        registers.size(), noted, table,
        [&](const NotedReference& ref) {
            // A path names a register of another scope, looked up once every scope is done.
            if (IsPath(ref.name)) {
                registers[ref.position].m_b_pathPending = true;
                return;
            }
            architecture.SendMessage(Where(scopeLabel, NameOf(registers[ref.position])) +
                                         "Register is claimed to be derived from register '" +
                                         ref.name + "' but register '" + ref.name +
                                         "' cannot be found",
                                     registers[ref.position].m_i_sourceElement, "derived-unknown");
        },
        [&](const NotedReference& ref) {
            architecture.SendMessage(Where(scopeLabel, NameOf(registers[ref.position])) +
                                         "Register is claimed to be derived from register '" +
                                         ref.name + "' but the references form a cycle",
                                     registers[ref.position].m_i_sourceElement, "derived-cycle");
        },
        [&](std::size_t derived, std::size_t base) {
            TakeRegisterBase(registers[derived], registers[base]);
        });
}

// Expects exactly the parts field and block, which the caller has counted. The entries are taken
// once the search has ended, so only the last match is used; without a match `deriving` is
// unchanged and the result is false.
bool FindValueInElementChain(std::vector<Field>& fields, EnumeratedValues& deriving,
                             const std::vector<std::string>& parts) {
    const EnumeratedValues* found = nullptr;
    FindInFields(fields, parts[0], parts[1], found);
    if (found) deriving.TakeEntriesOf(*found);
    return found != nullptr;
}

bool FindValueInElementChain(std::vector<Register>& registers, EnumeratedValues& deriving,
                             const std::vector<std::string>& parts) {
    const EnumeratedValues* found = nullptr;
    FindInRegisters(registers, parts[0], parts[1], parts[2], found);
    if (found) deriving.TakeEntriesOf(*found);
    return found != nullptr;
}

// Expects four parts: peripheral, register, field and block. It looks only at registers that stand
// directly in a peripheral, not inside clusters, so false does not mean that the path leads
// nowhere.
bool FindValueInElementChain(device& top, EnumeratedValues& deriving,
                             const std::vector<std::string>& parts) {
    if (!top.m_peripherals) return false;
    const EnumeratedValues* found = nullptr;
    for (Peripheral& peripheral : top.m_peripherals->m_peripheral) {
        // The loop goes on after a match, so if two peripherals share the name, a match in the
        // later one wins.
        if (peripheral.m_name() != parts[0] || !peripheral.m_registers) continue;
        FindInRegisters(peripheral.m_registers->m_register, parts[1], parts[2], parts[3], found);
    }
    if (found) deriving.TakeEntriesOf(*found);
    return found != nullptr;
}

}  // namespace tessaly
