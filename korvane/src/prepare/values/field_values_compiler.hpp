#pragma once

#include "korvane/register_fields.hpp"
#include "korvane/settings.hpp"
#include "prepare/values/value_texts.hpp"

namespace korvane {

/// RegisterFields::CompileFields, with the value texts of a whole module worked out once in
/// `valueTexts`.
void CompileRegisterFields(RegisterFields& fields, const QuarlinXMLCompilationSettings& settings,
                           ValueTexts& valueTexts);

}  // namespace korvane
