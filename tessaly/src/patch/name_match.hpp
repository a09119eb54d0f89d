#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly::patch {

/// A rule's name pattern without its "?~" mark, and whether the mark made it optional (no
/// match is then no error).
struct NameSpec {
    std::string pattern;
    bool optional = false;
};

/// Splits the "?~" mark off a rule's key.
NameSpec ReadSpec(const std::string& key);

/// True when `name` matches the shell pattern `glob` as a whole (`*`, `?`, `[abc]`, `[!abc]`,
/// `[a-z]`; case counts).
bool GlobMatches(std::string_view name, std::string_view glob);

/// The patterns that `spec` stands for: its `{a,b}` alternatives (and `{1..4}` ranges)
/// expanded when it holds a brace, else its comma-separated parts.
std::vector<std::string> Alternatives(const std::string& spec);

/// True when `name` matches one of the alternatives of `spec`; a spec that starts with "_"
/// names a command, never an element.
bool NameMatches(std::string_view name, const std::string& spec);

/// The first alternative of `spec` that `name` matches.
std::optional<std::string> MatchingAlternative(std::string_view name, const std::string& spec);

/// `name` with the leading part that `glob` matches (as few characters as each `*` allows)
/// removed, or with the trailing part from the first place where `glob` matches the rest.
std::string StripName(const std::string& name, const std::string& glob, bool atEnd);

/// Where the varying part of an array pattern starts and how many characters follow it: the
/// first wildcard from the left and from the right of the pattern's first comma part.
struct WildcardSpan {
    std::optional<std::size_t> left;
    std::optional<std::size_t> right;
};
WildcardSpan WildcardPlaces(const std::string& spec);

/// The pattern with its varying part (its WildcardSpan) replaced by `fill`.
std::string FixedName(const std::string& pattern, const std::string& fill);

/// The dimIndex of elements collected into an array, given each one's varying part in order:
/// "0,1,..." when counting from zero, "X-X" for one element, else the parts joined by commas.
std::string CollectedDimIndex(const std::vector<std::string>& indices, bool fromZero);

}  // namespace tessaly::patch
