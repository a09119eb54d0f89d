#pragma once

#include <libxml/tree.h>

#include <string>
#include <vector>

#include "patch/patch_failure.hpp"
#include "patch/patch_node.hpp"

namespace tessaly::patch {

/// The SVD document a patch changes, and the patch file whose folder `_copy` sources are
/// named relative to.
struct PatchTarget {
    xmlDocPtr doc = nullptr;
    xmlNodePtr device = nullptr;
    std::string patchPath;
};

/// The device-level rules of `root`, then the rules of every peripheral it names.
void ApplyDeviceRules(const PatchNode& root, PatchTarget& target);

/// The rules of one peripheral entry (`rules`) on every peripheral its key matches.
void ApplyPeripheralRules(xmlNodePtr device, const PatchEntry& entry, const RulePlace& place);

/// The rules of one register entry on every register of `peripheral` its key matches
/// (registers inside clusters aside); `pattern` is the key without "?~".
void ApplyRegisterRules(xmlNodePtr peripheral, const std::string& key, const PatchNode& rules,
                        const RulePlace& place);

/// Adds register `name` described by `spec` to `parent` (a registers or cluster element).
void AddRegister(xmlNodePtr parent, const std::string& name, const PatchNode& spec,
                 const RulePlace& place);

/// Sets, adds or (for "") removes the children of `element` that `changes` names.
void ModifyChildren(xmlNodePtr element, const PatchNode& changes, bool emptyRemoves);

/// The fields of `reg` whose names match `spec`.
std::vector<xmlNodePtr> MatchingFields(xmlNodePtr reg, const std::string& spec);

/// The items of a list, or of a single scalar given where a list is expected.
std::vector<const PatchNode*> ItemsOf(const PatchNode& node);

/// The size of a register in bits: its own, or the nearest one above it, else 32.
int RegisterSize(xmlNodePtr reg);
/// The bits a register's fields cover.
unsigned long long FieldMask(xmlNodePtr reg);
/// A field's lowest bit and width, from bitOffset/bitWidth, bitRange or lsb/msb.
bool FieldPosition(xmlNodePtr field, long long& offset, long long& width);

}  // namespace tessaly::patch
