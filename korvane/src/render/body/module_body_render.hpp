#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "korvane/double_stream_writer.hpp"
#include "korvane/module.hpp"
#include "korvane/settings.hpp"
#include "korvane/sub_module.hpp"
#include "render/body/line_descriptions.hpp"

namespace korvane {

/// The column setting that asks for a count computed per register block.
inline constexpr std::uint32_t kAutomaticColumnsCode = 6;

// The body writers read a prepared module (fields compiled) and never change it.

/// Writes the whole body of `module` into `PER` and `PH` (either may be null) from depth `deep`;
/// `descriptions`, when given, keeps the line descriptions for the next bodies of the run.
void RenderModuleBody(const Module& module, const QuarlinXMLCompilationSettings& settings,
                      std::ostream* PER, std::ostream* PH,
                      const std::string& merged_modules_sif_condition, std::int32_t deep,
                      LineDescriptions* descriptions = nullptr);

/// Writes `slices` and everything below it, as Module::CompileAndWriteSubModules describes.
void RenderSubModules(const Module& module, DoubleStreamWriter& double_wr, const SubModule& slices,
                      const QuarlinXMLCompilationSettings& settings, std::ostream* PER,
                      std::ostream* PH, const std::string& merged_modules_sif_condition,
                      std::int32_t deep, bool is_repeat = false, bool close_repeat = false,
                      const SubModuleRun* repeat = nullptr,
                      LineDescriptions* descriptions = nullptr);

/// Writes one block of consecutive slices: group, register and bit-field lines.
void RenderRegisterBlock(const Module& module, const QuarlinXMLCompilationSettings& settings,
                         const std::vector<const SubModuleContainer*>& block,
                         DoubleStreamWriter& wr, const std::string& merged_modules_sif_condition,
                         bool in_repeat, std::int32_t deep,
                         LineDescriptions* descriptions = nullptr);

/// The automatic column count of a block whose lines stand `deep` blanks deep; never below 1.
std::int32_t AutomaticColumnCount(const std::vector<const SubModuleContainer*>& block,
                                  std::int32_t deep);

}  // namespace korvane
