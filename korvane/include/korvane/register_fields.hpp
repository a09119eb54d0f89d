#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "korvane/export.hpp"
#include "korvane/field.hpp"

namespace korvane {

class QuarlinXMLCompilationSettings;

/// The bit fields of a register (element `Fields`).
class KORVANE_API RegisterFields {
public:
    /// Fields in document order (or in sorted order after sorting).
    std::vector<Field> Items;

    /// Computes every field's `mValuesCompiled` and `mValuesMaxWidth` under the value settings,
    /// reading value lists out of descriptions when asked (which fills `Values` of narrow
    /// fields for good). A field whose upper bit is below its lower bit, or that is wider than
    /// 64 bits, throws QuarlinXMLException.
    void CompileFields(const QuarlinXMLCompilationSettings& settings);

    /// `width` characters "0"/"1", the most significant of the low `width` bits of `input`
    /// first; empty for a width of 0 or less. A width above 64 throws QuarlinXMLException.
    static std::string ConvertIntToBinaryString(std::int64_t input, std::int32_t width);
};

}  // namespace korvane
