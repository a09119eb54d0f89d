#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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

/// The index texts of an array that a derivedFrom names; absent when it is no array or its
/// texts cannot be made.
std::optional<std::vector<std::string>> NamedArrayIndexTexts(
    const std::optional<std::string>& dimIndex, std::uint32_t dim);

/// The derivedFrom of the element with index text `index` of an array that names `reference`:
/// the naming rule over a reference with a placeholder; else the element of the same index when
/// the named element is itself an array that has that index text (`namedIndexTexts`, absent
/// when it is no array), else the named element itself.
std::string ElementReference(const std::string& reference, const std::string& index,
                             const std::optional<std::vector<std::string>>& namedIndexTexts);

/// Every placeholder replaced by `index`.
std::string ReplacePlaceholders(std::string_view text, std::string_view index);

}  // namespace tessaly
