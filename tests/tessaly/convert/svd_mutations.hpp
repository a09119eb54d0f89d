#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::test {

/// One damaged SVD document and what was done to it.
struct DamagedSvd {
    std::string label;
    std::string text;
};

/// Where one element stands in a document: from its "<" to just past its end tag.
struct ElementSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t contentBegin = 0;
    std::size_t contentEnd = 0;
};

/// The `occurrence`-th element `tag` (counted from 0) of a well-formed document; nested
/// elements of the same tag are matched pairwise. Absent when there are fewer.
std::optional<ElementSpan> FindElement(std::string_view text, std::string_view tag,
                                       std::size_t occurrence);

/// The document with the content of that element replaced; absent when it is missing.
std::optional<std::string> ReplaceContent(std::string_view text, std::string_view tag,
                                          std::size_t occurrence, std::string_view content);

/// Damaged forms of one well-formed fixture, always the same for the same text: truncations,
/// deleted, duplicated and swapped elements, bad numbers, hostile names and bad references.
std::vector<DamagedSvd> DamagedVariants(const std::string& label, const std::string& text);

/// Damaged forms of one intermediate document (`IPCore` or `Top`): attribute and element
/// texts replaced by out-of-range, malformed or hostile values, elements deleted or doubled.
std::vector<DamagedSvd> DamagedIntermediateVariants(const std::string& label,
                                                    const std::string& text);

/// Small hand-made documents for damage that the fixtures do not hold: very deep cluster
/// nesting, huge arrays, reference cycles.
std::vector<DamagedSvd> HandMadeDamage();

}  // namespace korvane::test
