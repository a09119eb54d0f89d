/*
 * Estimates how many field columns fit in one output row, from the widest names and values of all
 * registers in the given slices. Columns are added widest first until the row overflows, so the
 * result holds whichever fields share a row.
 */
#include <algorithm>
#include <functional>

#include "render/body/module_body_render.hpp"
#include "korvane/module.hpp"
#include "text/utf8_text.hpp"

namespace korvane {

std::int32_t AutomaticColumnCount(const std::vector<const SubModuleContainer*>& subModuleContainer,
                                  std::int32_t deep) {
    constexpr std::int64_t kLineWidth = 180;
    constexpr std::size_t kMostColumns = 99;
    const std::int64_t budget = kLineWidth - deep;

    // Both widths grow against their already widened value, as the line layout always did.
    std::int64_t nameWidth = 0;
    std::int64_t sizeWidth = 0;
    std::vector<std::int64_t> valueWidths;  // per field position
    std::vector<std::int64_t> nameLengths;  // per field position
    for (const SubModuleContainer* slice : subModuleContainer) {
        if (!slice->registers) continue;
        for (const Register& reg : slice->registers->Items) {
            const auto length =
                static_cast<std::int64_t>(CodePointCount(reg.ShortName.value_or("")));
            // Lengths 5 then 6 both end at width 6, since 6 does not exceed the widened 5 + 1.
            if (length > nameWidth) nameWidth = length + 1;
            if (static_cast<std::int64_t>(reg.mSize) > sizeWidth) {
                // Size 4 gives (4 + 2) * 2 = 12, which a later 8 does not exceed; 8 coming first
                // would give 20.
                sizeWidth = (static_cast<std::int64_t>(reg.mSize) + 2) * 2;
            }
            if (!reg.Fields) continue;
            const auto& fields = reg.Fields->Items;
            if (fields.size() > valueWidths.size()) {
                valueWidths.resize(fields.size(), 0);
                nameLengths.resize(fields.size(), 0);
            }
            for (std::size_t c = 0; c < fields.size(); ++c) {
                valueWidths[c] = std::max<std::int64_t>(valueWidths[c], fields[c].mValuesMaxWidth);
                nameLengths[c] = std::max<std::int64_t>(
                    nameLengths[c],
                    static_cast<std::int64_t>(CodePointCount(fields[c].ShortName.value_or(""))));
            }
        }
    }

    // A column's name part is the longest field name at its position or any before it.
    std::vector<std::int64_t> widths(valueWidths.size());
    std::int64_t longestName = 0;
    for (std::size_t c = 0; c < valueWidths.size(); ++c) {
        // Name lengths 3, 8, 5 count as 3, 8, 8.
        longestName = std::max(longestName, nameLengths[c]);
        widths[c] = valueWidths[c] + longestName + 4;
    }
    std::sort(widths.begin(), widths.end(), std::greater<>());

    std::int64_t total = sizeWidth + nameWidth;
    for (std::size_t i = 0; i < widths.size() && i < kMostColumns; ++i) {
        total += widths[i];
        // A row needs one column even when the widest one alone overflows.
        if (total > budget) return static_cast<std::int32_t>(std::max<std::size_t>(i, 1));
    }
    // Also the answer when no register has fields.
    return static_cast<std::int32_t>(kMostColumns);
}

std::int32_t Module::setMaximumNumberOfColumnsInRowForThisModule(
    const std::vector<SubModuleContainer*>& subModuleContainer, std::int32_t deep) {
    return AutomaticColumnCount({subModuleContainer.begin(), subModuleContainer.end()}, deep);
}

}  // namespace korvane
