#include <algorithm>

#include "korvane/quarlin_xml.hpp"
#include "model/comparers.hpp"

namespace korvane {

// Stable sorts keep equal keys in document order and stay safe with any comparer result.
void QuarlinXML::Sort(const QuarlinXMLCompilationSettings& settings) {
    if (settings.sortTopModules) {
        const Alphabetically byName;
        std::stable_sort(
            mSubSystems.begin(), mSubSystems.end(),
            [&](const SubSystem& a, const SubSystem& b) { return byName.Compare(a, b) < 0; });
        const SubTreeAlphabetically natural;
        for (SubSystem& sub : mSubSystems) {
            std::stable_sort(sub.Items.begin(), sub.Items.end(),
                             [&](const SubSystemItem& a, const SubSystemItem& b) {
                                 return natural.Compare(a, b) < 0;
                             });
        }
    }
    if (settings.sortFields) {
        for (Module& module : mComponents) {
            if (module.SubModules) SortSlices(settings, *module.SubModules);
        }
    }
}

void QuarlinXML::SortSlices(const QuarlinXMLCompilationSettings& settings, SubModule& slices) {
    for (SubModuleItem& item : slices.Items) {
        if (auto* nested = std::get_if<std::unique_ptr<SubModule>>(&item)) {
            SortSlices(settings, **nested);
            continue;
        }
        SubModuleContainer& slice = *std::get<std::unique_ptr<SubModuleContainer>>(item);
        if (!slice.registers) continue;
        for (Register& reg : slice.registers->Items) {
            if (!reg.Fields) continue;
            auto& fields = reg.Fields->Items;
            const auto before = [](const Field& a, const Field& b) { return a.CompareTo(b) < 0; };
            // Fields mostly come in order or in the reverse order, and a field is large to move.
            const bool strictlyReversed =
                std::adjacent_find(fields.begin(), fields.end(),
                                   [&](const Field& a, const Field& b) { return !before(b, a); }) ==
                fields.end();
            if (strictlyReversed) {
                // No two are equal, so the stable order is the reverse, and the descending
                // order the one they stand in.
                if (!settings.sortModeDescending) std::reverse(fields.begin(), fields.end());
                continue;
            }
            if (!std::is_sorted(fields.begin(), fields.end(), before)) {
                std::stable_sort(fields.begin(), fields.end(), before);
            }
            if (settings.sortModeDescending) std::reverse(fields.begin(), fields.end());
        }
    }
}

}  // namespace korvane
