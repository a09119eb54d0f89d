#pragma once

#include <string>
#include <vector>

#include "korvane/settings.hpp"
#include "svd/cluster.hpp"
#include "svd/expansion_limit.hpp"
#include "svd/field.hpp"
#include "svd/register.hpp"

namespace tessaly {

/// The field list with every field array replaced by its elements. Throws std::runtime_error
/// for a dimIndex that gives too few index texts.
std::vector<Field> GenerateNewFields(const std::vector<Field>& fields);

/// The register list of module `moduleName` with forced access applied and every register
/// array replaced by its elements; field arrays of the registers are expanded as well. Every
/// array is checked before anything moves, so a failure leaves `registers` whole.
std::vector<Register> GenerateNewRegisters(
    const std::string& moduleName, std::vector<Register>& registers,
    const std::vector<korvane::QuarlinXMLCompilationSettings::special_element>& specials,
    ExpansionLimit& limit);

}  // namespace tessaly
