#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tessaly {

/// The index texts of a register or field array: the `dimIndex` list or range, else 0 to
/// dim - 1. Only the first `dim` texts are made. Throws std::runtime_error when there are fewer
/// than `dim` or a range bound is not a decimal number.
std::vector<std::string> ArrayIndexTexts(const std::optional<std::string>& dimIndex,
                                         std::uint32_t dim, std::string_view elementName);

/// True when the text holds "%s" or "%S".
bool HasPlaceholder(std::string_view text);

/// The text split at every placeholder, empty pieces dropped.
std::vector<std::string> SplitAtPlaceholders(std::string_view text);

/// The naming rule of arrays: pieces joined by the index text, or one piece followed by it, or
/// the index text alone.
std::string ApplyNamingRule(std::string_view text, std::string_view index);

/// The index texts of an array, as a set to look texts up in.
using IndexTextSet = std::unordered_set<std::string>;

/// The index texts of an array that a derivedFrom names; null when it is no array or its texts
/// cannot be made.
std::shared_ptr<const IndexTextSet> NamedArrayIndexTexts(const std::optional<std::string>& dimIndex,
                                                         std::uint32_t dim);

/// The index-text sets of the arrays that derivedFrom references name, each made once per
/// position of the named element in its list.
class NamedIndexTexts {
public:
    explicit NamedIndexTexts(std::size_t count) : m_sets(count), m_made(count, false) {}

    /// The set of the element at `position`, with the given array properties.
    const IndexTextSet* At(std::size_t position, const std::optional<std::string>& dimIndex,
                           std::uint32_t dim) {
        if (!m_made[position]) {
            m_sets[position] = NamedArrayIndexTexts(dimIndex, dim);
            m_made[position] = true;
        }
        return m_sets[position].get();
    }

private:
    std::vector<std::shared_ptr<const IndexTextSet>> m_sets;
    std::vector<bool> m_made;
};

/// The derivedFrom of the element with index text `index` of an array that names `reference`:
/// the naming rule over a reference with a placeholder; else the element of the same index when
/// the named element is itself an array that has that index text (`namedIndexTexts`, null
/// when it is no array), else the named element itself.
std::string ElementReference(const std::string& reference, const std::string& index,
                             const IndexTextSet* namedIndexTexts);

/// Every placeholder replaced by `index`.
std::string ReplacePlaceholders(std::string_view text, std::string_view index);

}  // namespace tessaly
