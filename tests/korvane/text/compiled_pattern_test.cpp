/*
 * Checks the pattern wrapper through what callers see: group spans, a status when backtracking
 * runs away, an exception for a malformed pattern, and a compilation counter that stays put once
 * the heuristics are warm. Spans are half-open offsets into the subject, so "[3]" in "CH[3]" is 2
 * to 5.
 */
#include "pattern/compiled_pattern.hpp"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>

#include "render/body/utility.hpp"

namespace korvane {
namespace {

TEST(CompiledPattern, GroupsAndUnsetGroups) {
    // The second alternative is never taken for "CH[3]", which leaves group 2 unset.
    const CompiledPattern pattern("\\[(?<number>.*?)\\]$|(x)");
    std::array<MatchSpan, 3> groups;
    ASSERT_EQ(pattern.Find("CH[3]", 0, groups), MatchStatus::Matched);
    EXPECT_EQ(groups[0].begin, 2u);
    EXPECT_EQ(groups[0].end, 5u);
    EXPECT_EQ(groups[1].begin, 3u);
    EXPECT_EQ(groups[1].end, 4u);
    EXPECT_FALSE(groups[2].IsSet());
    // Offset 3 lies past the "[", so neither alternative can match.
    EXPECT_EQ(pattern.Find("CH[3]", 3, groups), MatchStatus::NoMatch);
    // A start beyond the subject's end counts as no match, not an error.
    EXPECT_EQ(pattern.Find("CH", 9, groups), MatchStatus::NoMatch);
}

TEST(CompiledPattern, RunawayBacktrackingStopsAtTheLimit) {
    const CompiledPattern pattern("(a+)+$");
    MatchSpan whole;
    // Nested quantifiers can split the run of 40 letters in 2^39 ways, and the final "b" defeats
    // each one.
    EXPECT_EQ(pattern.Find(std::string(40, 'a') + "b", 0, whole), MatchStatus::LimitExceeded);
}

TEST(CompiledPattern, BrokenPatternIsAProgrammingError) {
    EXPECT_THROW(CompiledPattern("(unclosed"), std::logic_error);
}

TEST(CompiledPattern, HeuristicsCompileTheirPatternsOnce) {
    // Warm up every pattern of the heuristics, then check that further calls compile nothing.
    Utility::DoesDescriptionContainStates("Enable 0: off 1: on");
    Utility::ExtractStatesFromDescription("Enable 0: off 1: on", 1);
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
