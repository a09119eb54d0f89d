#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "svd/read/source_outline.hpp"
#include "tessaly/svd_checker.hpp"

namespace tessaly {

/// Collects the findings of the rules. A finding names the element it stands at by its element
/// number; array elements and derived copies share their source's number, so a rule that
/// meets the same source element (and the same second element) again only counts it.
class FindingList {
public:
    /// A finding of `rule` at element `element`, about `related` (0 when none).
    void Add(std::string_view rule, std::uint32_t element, std::uint32_t related,
             std::string message);
    /// A finding at a place given by line and column (the validator's events).
    void AddAt(std::string_view rule, std::uint32_t line, std::uint32_t column,
               std::string message);

    /// Whether rule `rule` found anything at element `element`.
    bool Has(std::string_view rule, std::uint32_t element) const;
    /// The elements at which rule `rule` found something, in the order found.
    std::vector<std::uint32_t> ElementsOf(std::string_view rule) const;

    /// The findings with their places and severities, sorted by place, rules that are off
    /// left out.
    std::vector<CheckFinding> Finish(
        const SourceOutline& outline,
        const std::map<std::string, CheckSeverity, std::less<>>& severities) const;

private:
    struct Entry {
        std::string rule;
        std::uint32_t element;
        std::uint32_t line;
        std::uint32_t column;
        std::string message;
        std::uint32_t count;
    };
    using Key = std::tuple<std::string, std::uint32_t, std::uint32_t>;

    std::vector<Entry> m_entries;
    std::map<Key, std::size_t> m_index;
};

}  // namespace tessaly
