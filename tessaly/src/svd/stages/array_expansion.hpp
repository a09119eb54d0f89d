#pragma once

#include <string>
#include <vector>

#include "korvane/settings.hpp"
#include "svd/model/cluster.hpp"
#include "svd/stages/expansion_limit.hpp"
#include "svd/stages/expansion_warnings.hpp"
#include "svd/model/field.hpp"
#include "svd/model/register.hpp"

namespace tessaly {

/// The field list with every field array replaced by its elements. A field array that cannot be
/// expanded stays one field, with a warning that names `place` (peripheral and register).
std::vector<Field> GenerateNewFields(const std::vector<Field>& fields, ExpansionLimit& limit,
                                     const ExpansionWarnings& warnings, const std::string& place);

/// The register list of module `moduleName` with forced access applied and every register
/// array replaced by its elements; field arrays of the registers are expanded as well. An array
/// that cannot be expanded stays one register, with a warning that names `scopeLabel` (the
/// module name when empty) and the register; the rest of the list expands as if it were absent.
std::vector<Register> GenerateNewRegisters(
    const std::string& moduleName, std::vector<Register>& registers,
    const std::vector<korvane::QuarlinXMLCompilationSettings::special_element>& specials,
    ExpansionLimit& limit, const ExpansionWarnings& warnings = ExpansionWarnings(),
    const std::string& scopeLabel = std::string());

}  // namespace tessaly
