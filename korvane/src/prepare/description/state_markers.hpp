#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace korvane {

/// The value marker that descriptions use to list values in prose, as a PCRE2 pattern.
extern const char* const kStateMarkerPattern;

/// Start offsets of the non-overlapping value markers of `text`, left to right; none when the
/// matcher hit its limits.
std::optional<std::vector<std::size_t>> FindStateMarkerStarts(std::string_view text);

/// Whether `text` holds a value marker, then later on the same line a second one; none when the
/// matcher hit its limits.
std::optional<bool> HasTwoStateMarkersOnOneLine(std::string_view text);

}  // namespace korvane
