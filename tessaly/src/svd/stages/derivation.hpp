#pragma once

#include <string>
#include <vector>

#include "svd/stages/outer_block_references.hpp"
#include "svd/stages/top_architecture.hpp"

namespace tessaly {

/// Resolves the register, field and enumerated-values references inside one register list;
/// `scopeLabel` names the list in warnings. Plain block names that only a wider scope holds
/// are noted in `outer`.
void InheritsRegisters(TopArchitecture& architecture, std::vector<Register>& registers,
                       const std::string& scopeLabel, OuterBlockReferences& outer);

/// Whether a derivedFrom is a dotted path rather than a plain name.
bool IsPath(const std::string& reference);

/// What a derived register takes from its base: the base's fields beside its own, and the
/// description, access and size where it gives none.
void TakeRegisterBase(Register& to, const Register& from);

/// Resolves the register, field and value-block references that name a path ("PA.CTRL",
/// "CL.R.F"), which the scopes left pending: searched from the element's own scope outwards,
/// then from the device, after every peripheral has its content.
void ResolvePathReferences(TopArchitecture& architecture);

/// Resolves a dotted enumerated-values path of two parts (field.block) among `fields`; false
/// when it names no block there.
bool FindValueInElementChain(std::vector<Field>& fields, EnumeratedValues& deriving,
                             const std::vector<std::string>& parts);
/// Resolves a path of three parts (register.field.block) among `registers`.
bool FindValueInElementChain(std::vector<Register>& registers, EnumeratedValues& deriving,
                             const std::vector<std::string>& parts);
/// Resolves a path of four parts (peripheral.register.field.block) over the whole device.
bool FindValueInElementChain(device& top, EnumeratedValues& deriving,
                             const std::vector<std::string>& parts);

/// Resolves the references of one list of clusters and of every list nested in it, and the
/// references inside their register lists. A derived cluster without registers takes copies of
/// its base's registers, placed at its own address.
void InheritsClusters(TopArchitecture& architecture, std::vector<Cluster>& clusters,
                      const std::string& peripheralName, const std::string& scopeLabel,
                      OuterBlockReferences& outer);

}  // namespace tessaly
