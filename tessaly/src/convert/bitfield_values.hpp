#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "svd/model/field.hpp"

namespace tessaly {

/// The substitutions of a don't-care pattern that a field of at most 6 bits can use: the first
/// (all don't-care digits 0) always, then only those below 64, in ascending order.
std::vector<std::string> FieldValuePatterns(const std::string& pattern);

/// Expands don't-care values into plain entries, sorts each block by value and name and
/// merges entries of equal value ("A/B"). Repeating it on a prepared field changes nothing.
void PrepareFieldValues(Field& field);

/// The values below `limit` that some entry of the field's blocks names, an entry with
/// isDefault not counted.
std::bitset<64> NamedValuesBelow(const Field& field, std::uint64_t limit);

/// True when some entry of the field's blocks is below `limit`, or an entry with isDefault
/// stands for a value below it that no other entry names.
bool HasValueBelow(const Field& field, std::uint64_t limit);

/// The number of characters (not bytes) of a UTF-8 text.
std::size_t CharacterCount(const std::string& text);

}  // namespace tessaly
