/*
 * Keeps findings in the order they were found and turns them into a sorted, located list at the
 * end. Add merges repeats through m_index, which maps a rule and two element numbers to a position
 * in m_entries. AddAt bypasses that index, so its entries are never merged and Has does not see
 * them.
 */
#include "check/finding_list.hpp"

#include <algorithm>

namespace tessaly {

void FindingList::Add(std::string_view rule, std::uint32_t element, std::uint32_t related,
                      std::string message) {
    Key key{std::string(rule), element, related};
    const auto found = m_index.find(key);
    // A repeat raises only the count; the message of the first finding stays and the new one is
    // dropped.
    if (found != m_index.end()) {
        ++m_entries[found->second].count;
        return;
    }
    // The size is taken before the push, so it is the position of the new entry. Entries are only
    // appended, which keeps stored positions valid.
    m_index.emplace(std::move(key), m_entries.size());
    m_entries.push_back({std::string(rule), element, 0, 0, std::move(message), 1});
}

void FindingList::AddAt(std::string_view rule, std::uint32_t line, std::uint32_t column,
                        std::string message) {
    m_entries.push_back({std::string(rule), 0, line, column, std::move(message), 1});
}

bool FindingList::Has(std::string_view rule, std::uint32_t element) const {
    // Related 0 is the smallest possible third part, so the search lands on the first key of this
    // rule and element, if there is one.
    const auto from = m_index.lower_bound(Key{std::string(rule), element, 0});
    return from != m_index.end() && std::get<0>(from->first) == rule &&
           std::get<1>(from->first) == element;
}

std::vector<std::uint32_t> FindingList::ElementsOf(std::string_view rule) const {
    std::vector<std::uint32_t> elements;
    for (const Entry& entry : m_entries) {
        // An element found with two different related elements is listed twice.
        if (entry.rule == rule && entry.element != 0) elements.push_back(entry.element);
    }
    return elements;
}

std::vector<CheckFinding> FindingList::Finish(
    const SourceOutline& outline,
    const std::map<std::string, CheckSeverity, std::less<>>& severities) const {
    std::vector<CheckFinding> findings;
    findings.reserve(m_entries.size());
    for (const Entry& entry : m_entries) {
        const auto severity = severities.find(entry.rule);
        // A rule that is absent from the map is treated like one that is off.
        if (severity == severities.end() || severity->second == CheckSeverity::Off) continue;
        CheckFinding finding;
        if (entry.line != 0) {
            finding.line = entry.line;
            finding.column = entry.column != 0 ? entry.column : 1;
        } else {
            finding.line = outline.Line(entry.element);
            finding.column = outline.Column(entry.element);
        }
        finding.severity = severity->second;
        finding.rule = entry.rule;
        finding.message = entry.message;
        finding.count = entry.count;
        findings.push_back(std::move(finding));
    }
    std::stable_sort(
        findings.begin(), findings.end(), [](const CheckFinding& a, const CheckFinding& b) {
            return std::tie(a.line, a.column, a.rule) < std::tie(b.line, b.column, b.rule);
        });
    return findings;
}

}  // namespace tessaly
