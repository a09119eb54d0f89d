/*
 * Finds a second container block where a parent may hold only one, such as two <registers> in one
 * <peripheral>. It works on the outline's start tags in document order, so the first block is
 * accepted and each further one is reported with its parent as the related element.
 */
#include <set>
#include <utility>

#include "check/check_rules.hpp"
#include "check/rule_ids.hpp"

namespace tessaly {

void CheckRepeatedContainers(const SourceOutline& outline, FindingList& findings) {
    // Parent element name and the container that it may hold once.
    static constexpr std::pair<std::string_view, std::string_view> kOnce[] = {
        {"device", "peripherals"}, {"peripheral", "registers"}, {"register", "fields"}};
    // The views point at the literals in kOnce, which are static, so they stay valid.
    std::set<std::pair<std::uint32_t, std::string_view>> seen;
    for (std::uint32_t number = 1; number <= outline.Count(); ++number) {
        const std::uint32_t parent = outline.At(number).parent;
        if (parent == 0) continue;
        // Only names that start like a container need their whole name read.
        const char first = outline.Text()[outline.At(number).offset + 1];
        // These letters must cover the first letter of every container in kOnce.
        if (first != 'p' && first != 'r' && first != 'f') continue;
        const std::string_view name = outline.Name(number);
        for (const auto& [holder, container] : kOnce) {
            if (name != container || outline.Name(parent) != holder) continue;
            // The insertion succeeds only for the first such block under this parent.
            if (seen.emplace(parent, container).second) break;
            findings.Add(rule::kContainerRepeated, number, parent,
                         "a second <" + std::string(container) + "> block in one <" +
                             std::string(holder) + "> (line " +
                             std::to_string(outline.Line(parent)) +
                             "); the format allows one, so join their contents");
            break;
        }
    }
}

}  // namespace tessaly
