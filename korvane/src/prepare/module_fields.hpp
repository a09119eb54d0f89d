#pragma once

#include <optional>
#include <string>
#include <vector>

#include "korvane/module.hpp"
#include "korvane/settings.hpp"
#include "korvane/sub_module.hpp"
#include "prepare/values/value_texts.hpp"

namespace korvane {

/// Compiles the value texts of every field of the registers in `block`; a failure names the
/// register and `module`.
void CompileBlockFields(const std::optional<std::string>& module,
                        const std::vector<SubModuleContainer*>& block,
                        const QuarlinXMLCompilationSettings& settings);

/// Compiles the fields of every register below `slices`, in writing order.
void CompileFieldsBelow(const std::optional<std::string>& module, SubModule& slices,
                        const QuarlinXMLCompilationSettings& settings);

/// Makes `module` ready for the body writers, which only read it.
void PrepareModuleBody(Module& module, const QuarlinXMLCompilationSettings& settings);
/// As above, with value texts shared with other modules of the same settings.
void PrepareModuleBody(Module& module, const QuarlinXMLCompilationSettings& settings,
                       ValueTexts& valueTexts);

}  // namespace korvane
