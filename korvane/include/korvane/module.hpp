#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvane/export.hpp"
#include "korvane/settings.hpp"
#include "korvane/sub_module.hpp"

namespace korvane {

class DoubleStreamWriter;

/// Sibling sub-modules written once, as one repeat block, by their first member.
struct KORVANE_API SubModuleRun {
    /// The name stem shared by every member.
    std::string stem;
    /// The members in order; the first one writes the block.
    std::vector<const SubModule*> members;
    /// Per member: the index text of its bracketed name.
    std::vector<std::string> indexes;
    /// Per member: its address relative to the first member ("0x00" for the first).
    std::vector<std::string> offsets;
};

/// One module type (an `IPCore` document).
class KORVANE_API Module {
public:
    /// A module with every member absent.
    Module() = default;
    /// Deep copy of the names and of the slice tree.
    Module(const Module&) = default;
    /// Deep copy of the names and of the slice tree.
    Module& operator=(const Module&) = default;
    /// Moves all members.
    Module(Module&&) noexcept = default;
    /// Moves all members.
    Module& operator=(Module&&) noexcept = default;

    std::optional<std::string> id;
    std::optional<std::string> ShortName;
    std::optional<std::string> DerivedFrom;
    std::optional<std::string> LongName;
    /// The `Slices` node; absent until read.
    std::optional<SubModule> SubModules;

    /// Writes the whole body into `PER` and `PH` (either may be null), starting at depth
    /// `deep`; `merged_modules_sif_condition` is the condition already written around it.
    void CompileAndWrite(const QuarlinXMLCompilationSettings& settings, std::ostream* PER,
                         std::ostream* PH, const std::string& merged_modules_sif_condition,
                         std::int32_t deep);

    /// Writes the sub-module `slices` and everything below it: tree lines straight to `PER` and
    /// `PH`, register blocks through `double_wr`. Outside callers leave the last three
    /// arguments at their defaults; `is_repeat` with `repeat` set means `slices` writes the
    /// run `repeat`, `close_repeat` that `slices` lies inside a repeat block.
    void CompileAndWriteSubModules(DoubleStreamWriter& double_wr, SubModule& slices,
                                   const QuarlinXMLCompilationSettings& settings,
                                   std::ostream* PER, std::ostream* PH,
                                   const std::string& merged_modules_sif_condition,
                                   std::int32_t deep, bool is_repeat = false,
                                   bool close_repeat = false,
                                   const SubModuleRun* repeat = nullptr);

    /// The runs (two or more members) among the sub-module children of `slices`, in order.
    static std::vector<SubModuleRun> setRepeatableInModules(const SubModule& slices);

    /// Writes one block of consecutive slices: group, register and bit-field lines.
    void CompileAndWriteBlockOfRegisterSlices(const QuarlinXMLCompilationSettings& settings,
                                              const std::vector<SubModuleContainer*>& block_of_slices,
                                              DoubleStreamWriter& wr,
                                              const std::string& merged_modules_sif_condition,
                                              bool in_repeat, std::int32_t deep);

    /// The automatic column count of a block whose lines stand `deep` blanks deep; never
    /// below 1.
    static std::int32_t setMaximumNumberOfColumnsInRowForThisModule(
        const std::vector<SubModuleContainer*>& subModuleContainer, std::int32_t deep);

    /// Equal name stems of the two `ShortName`s and equal contents.
    bool Compare(const Module& another) const;
    /// The same object, or root sub-modules equal by SubModule::CompareWith.
    bool CompareContents(const Module& another) const;

    /// The sum of two "0x..." address texts, modulo 2^64, as "0x" and upper-case hexadecimal.
    static std::string AddAddresses(std::string_view left, std::string_view right);
};

}  // namespace korvane
