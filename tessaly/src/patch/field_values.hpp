#pragma once

#include <libxml/tree.h>

#include <string>

#include "patch/patch_failure.hpp"
#include "patch/patch_node.hpp"

namespace tessaly::patch {

/// Gives the fields of `reg` that `key` matches the named values of `values`
/// (`NAME: [value, description]`, -1 for the default; `_replace_enum`, `_derivedFrom`,
/// `_name`) for `usage` ("read-write", "read" or "write"); the first field gets the block,
/// the others derive from it.
void AddNamedValues(xmlNodePtr reg, const std::string& peripheral, const std::string& key,
                    const PatchNode& values, const std::string& usage, const RulePlace& place);

/// Gives the fields that `key` matches a write constraint range `[min, max]`.
void AddWriteRange(xmlNodePtr reg, const std::string& peripheral, const std::string& key,
                   const PatchNode& range, const RulePlace& place);

/// Replaces a field's write constraint: "none" removes it, "enum" allows the named values
/// only, `[min, max]` a range.
void SetWriteConstraint(xmlNodePtr field, const PatchNode& value, const RulePlace& place);

/// Removes the named values and write constraints of the fields that `spec` matches.
void ClearFieldValues(xmlNodePtr reg, const std::string& spec);

}  // namespace tessaly::patch
