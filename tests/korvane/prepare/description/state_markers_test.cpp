#include "prepare/description/state_markers.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pattern/compiled_pattern.hpp"

namespace korvane {
namespace {

// The markers as the plain pattern finds them, searching the whole text from each start.
std::vector<std::size_t> PlainMarkerStarts(std::string_view text) {
    static const CompiledPattern plain(kStateMarkerPattern);
    std::vector<std::size_t> starts;
    MatchSpan match;
    for (std::size_t from = 0; plain.Find(text, from, match) == MatchStatus::Matched;) {
        starts.push_back(match.begin);
        from = match.end;
    }
    return starts;
}

bool PlainTwoMarkers(std::string_view text) {
    static const CompiledPattern plain(std::string(kStateMarkerPattern) + ".*" +
                                       kStateMarkerPattern);
    MatchSpan match;
    return plain.Find(text, 0, match) == MatchStatus::Matched;
}

// The guarded patterns must find exactly what the plain ones find; short random texts over the
// characters that matter reach every corner (runs of blanks, " - ", line feeds, digits).
TEST(StateMarkers, SameMatchesAsThePlainPattern) {
    const std::string alphabet = "  \t\n01x2hbF_:=->'a.";
    std::mt19937 random(20261222);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 18);
    for (int n = 0; n < 100000; ++n) {
        std::string text;
        for (int k = length(random); k > 0; --k) text.push_back(alphabet[pick(random)]);
        const auto starts = FindStateMarkerStarts(text);
        ASSERT_TRUE(starts.has_value());
        ASSERT_EQ(*starts, PlainMarkerStarts(text)) << "text \"" << text << "\"";
        ASSERT_EQ(HasTwoStateMarkersOnOneLine(text), PlainTwoMarkers(text))
            << "text \"" << text << "\"";
    }
}

TEST(StateMarkers, SecondMarkerRightAfterAHyphenSeparator) {
    EXPECT_EQ(HasTwoStateMarkersOnOneLine("Mode 0 -  1 - on"), true);
    EXPECT_EQ(FindStateMarkerStarts("Mode 0 -  1 - on"), (std::vector<std::size_t>{4, 9}));
    EXPECT_EQ(HasTwoStateMarkersOnOneLine("Mode 0 - \n1 - on"), true);
    EXPECT_EQ(HasTwoStateMarkersOnOneLine("Mode 0: a\nb 1 - on"), false);
}

}  // namespace
}  // namespace korvane
