/*
 * Removes schema findings whose cause another rule already reports. The covers are first turned
 * into a set of line and column pairs through the outline; then each schema finding at exactly
 * such a place is erased, while findings of other rules there stay and the order is kept.
 */
#include "check/covered_schema_findings.hpp"

#include <algorithm>
#include <set>
#include <utility>

#include "check/rule_ids.hpp"

namespace tessaly {

std::vector<CheckFinding> WithoutCoveredSchemaFindings(std::vector<CheckFinding> findings,
                                                       const std::vector<SchemaCover>& covers,
                                                       const SourceOutline& outline) {
    std::set<std::pair<std::uint32_t, std::uint32_t>> places;
    const auto place = [&](std::uint32_t element) {
        places.emplace(outline.Line(element), outline.Column(element));
    };
    for (const SchemaCover& cover : covers) {
        // Element numbers run from 1 to Count(), so 0 and anything beyond have no place to look
        // up.
        if (cover.element == 0 || cover.element > outline.Count()) continue;
        if (cover.self) place(cover.element);
        // The children follow their parent; its descendants end at the first element that
        // does not lie below it.
        for (std::uint32_t e = cover.element + 1; e <= outline.Count(); ++e) {
            // Climbs from `e` until it reaches the covered element or passes it; this relies on
            // parents having lower numbers than their children. For cover 5, element 7 with parent
            // 6 climbs to 5 and is passed over as a grandchild, while element 8 with parent 2 ends
            // the loop.
            std::uint32_t up = outline.At(e).parent;
            while (up > cover.element) up = outline.At(up).parent;
            if (up != cover.element) break;
            if (outline.At(e).parent != cover.element) continue;
            const std::string_view name = outline.Name(e);
            if (std::find(cover.children.begin(), cover.children.end(), name) !=
                cover.children.end()) {
                place(e);
            }
        }
    }
    if (places.empty()) return findings;
    findings.erase(
        std::remove_if(findings.begin(), findings.end(),
                       [&](const CheckFinding& f) {
                           return f.rule == rule::kSchema && places.count({f.line, f.column}) != 0;
                       }),
        findings.end());
    return findings;
}

}  // namespace tessaly
