/*
 * Checks regular-expression matching and replacement against fixed subjects, and that repeated use
 * of the description heuristics does not recompile patterns. Find reports a status and fills spans
 * with byte offsets, while ReplaceAll returns just a string, so a replacement that cannot be
 * completed shows up as the unchanged subject. The last test compares two readings of a shared
 * compilation counter, so its warm-up calls must run before the first reading.
 */
#include "pattern/compiled_pattern.hpp"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>

#include "prepare/description/utility.hpp"

namespace korvane {
namespace {

TEST(CompiledPattern, GroupsAndUnsetGroups) {
    const CompiledPattern pattern("\\[(?<number>.*?)\\]$|(x)");
    std::array<MatchSpan, 3> groups;
    ASSERT_EQ(pattern.Find("CH[3]", 0, groups), MatchStatus::Matched);
    EXPECT_EQ(groups[0].begin, 2u);
    EXPECT_EQ(groups[0].end, 5u);
    EXPECT_EQ(groups[1].begin, 3u);
    EXPECT_EQ(groups[1].end, 4u);
    // The match took the first alternative, so the group of the second, (x), took no part and
    // stays unset.
    EXPECT_FALSE(groups[2].IsSet());
    // Starting at 3 skips the bracket at offset 2, which the first alternative needs.
    EXPECT_EQ(pattern.Find("CH[3]", 3, groups), MatchStatus::NoMatch);
    // A start beyond the end of the subject is a plain miss, not an error.
    EXPECT_EQ(pattern.Find("CH", 9, groups), MatchStatus::NoMatch);
}

TEST(CompiledPattern, RunawayBacktrackingStopsAtTheLimit) {
    // Forty a's can be split between the nested repeats in 2^39 ways, and the final b makes each
    // of them fail at the end anchor.
    const CompiledPattern pattern("(a+)+$");
    MatchSpan whole;
    EXPECT_EQ(pattern.Find(std::string(40, 'a') + "b", 0, whole), MatchStatus::LimitExceeded);
}

TEST(CompiledPattern, BrokenPatternIsAProgrammingError) {
    EXPECT_THROW(CompiledPattern("(unclosed"), std::logic_error);
}

struct ReplaceCase {
    const char* label;
    const char* pattern;
    // Decides whether the subject must be valid UTF-8 or may hold any bytes.
    PatternText text;
    std::string subject;
    std::string replacement;
    std::string want;
};

TEST(CompiledPattern, ReplaceAllRewritesEveryMatchOrNothing) {
    // The byte FF never occurs in UTF-8, so this one subject is rewritten as Bytes and returned
    // whole as Utf8.
    const std::string invalid = "0x 1F \xFF 0x 2";
    const ReplaceCase cases[] = {
        {"groups, every match", "(0x)\\s+([0-9A-F]+)", PatternText::Bytes, "0x 1F, 0x  2", "L$1$2",
         "L0x1F, L0x2"},
        {"no match", "(0x)\\s+([0-9A-F]+)", PatternText::Bytes, "none", "L$1$2", "none"},
        {"empty subject", "x", PatternText::Bytes, "", "y", ""},
        {"a result far longer than the subject", "a", PatternText::Bytes, "aaaa",
         std::string(40, 'b'), std::string(160, 'b')},
        {"UTF-8 around the matches", "(0x)\\s+([0-9A-F]+)", PatternText::Utf8, "\xC2\xB5s 0x 1F",
         "$1$2", "\xC2\xB5s 0x1F"},
        {"bytes read any text", "(0x)\\s+([0-9A-F]+)", PatternText::Bytes, invalid, "$1$2",
         "0x1F \xFF 0x2"},
        {"not UTF-8: unchanged", "(0x)\\s+([0-9A-F]+)", PatternText::Utf8, invalid, "$1$2",
         invalid},
        {"a cut UTF-8 sequence: unchanged", "(0x)\\s+([0-9A-F]+)", PatternText::Utf8, "0x 1F \xC3",
         "$1$2", "0x 1F \xC3"},
        {"beyond the limits: unchanged", "(a+)+$", PatternText::Bytes, std::string(40, 'a') + "b",
         "x", std::string(40, 'a') + "b"},
    };
    for (const ReplaceCase& c : cases) {
        const CompiledPattern pattern(c.pattern, c.text);
        EXPECT_EQ(pattern.ReplaceAll(c.subject, c.replacement), c.want) << c.label;
    }
}

TEST(CompiledPattern, HeuristicsCompileTheirPatternsOnce) {
    // Warm up every pattern of the heuristics, then check that further calls compile nothing.
    Utility::DoesDescriptionContainStates("Enable 0: off 1: on");
    Utility::ExtractStatesFromDescription("Enable 0: off 1: on", 1);
    // Read after the warm-up, so first-use compilations are not counted against the loop.
    const std::size_t before = PatternCompilationCount();
    for (int i = 0; i < 100; ++i) {
        Utility::DoesDescriptionContainStates("Enable 0: off 1: on");
        Utility::ExtractStatesFromDescription("Enable 0: off 1: on", 1);
        Utility::GetFirstSentenceFromString("Enable 0: off 1: on", true);
    }
    EXPECT_EQ(PatternCompilationCount(), before);
}

}  // namespace
}  // namespace korvane
