#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace korvane {

/// Start and end (byte offsets) of a match or of one capture group; npos when the group is unset.
struct MatchSpan {
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::size_t begin = npos;
    std::size_t end = npos;
    bool IsSet() const { return begin != npos; }
};

/// Outcome of one search.
enum class MatchStatus { Matched, NoMatch, LimitExceeded };

/// What a pattern reads: bytes, or UTF-8 characters (a text that is not UTF-8 cannot be
/// searched then).
enum class PatternText { Bytes, Utf8 };

/// A PCRE2 pattern compiled once, meant to live in a function-local static. Searches are
/// bounded by match and depth limits so hostile texts cannot make them run away; match data is
/// reused per thread, so searching allocates nothing after warm-up.
class CompiledPattern {
public:
    /// Compiles `pattern` (PCRE2 syntax) for texts read as `text`; a pattern that does not
    /// compile is a programming error and throws std::logic_error.
    explicit CompiledPattern(std::string_view pattern, PatternText text = PatternText::Bytes);
    ~CompiledPattern();
    CompiledPattern(const CompiledPattern&) = delete;
    CompiledPattern& operator=(const CompiledPattern&) = delete;

    /// Searches `subject` from byte `start`; on a match fills `groups[0]` with the whole match
    /// and `groups[k]` with group k, as far as `groups` reaches.
    MatchStatus Find(std::string_view subject, std::size_t start,
                     std::span<MatchSpan> groups) const;

    /// Whole-match search from `start`.
    MatchStatus Find(std::string_view subject, std::size_t start, MatchSpan& whole) const;

    /// `subject` with every match replaced by `replacement`, in which "$1" names a group.
    /// A subject the pattern cannot judge (not UTF-8 for a UTF-8 pattern, a search beyond the
    /// limits) comes back unchanged.
    std::string ReplaceAll(const std::string& subject, std::string_view replacement) const;

private:
    struct Handles;
    std::unique_ptr<Handles> mHandles;  // keeps the PCRE2 header out of this one
};

/// How many patterns this process has compiled so far (benchmarks print it to show that no
/// pattern is compiled per call).
std::size_t PatternCompilationCount();

}  // namespace korvane
