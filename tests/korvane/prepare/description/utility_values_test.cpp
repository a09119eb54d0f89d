/*
 * Pins exact results for reading numbered states out of free description text and for rewriting
 * the end of a comma-separated choice list. Each state text goes through two separate calls: one
 * says whether the text contains states at all, the other extracts them for a given bit width. The
 * two answers are compared independently, because extraction can return states for a text that the
 * first call rejects. Further tests cover very long inputs and a text with thousands of markers.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "prepare/description/utility.hpp"

namespace korvane {
namespace {

using States = std::vector<Utility::State>;

// The text is the same for both calls, but the width matters to extraction alone. It decides how
// digits are read and which values fit: in the clock source text, "10" is the value 2 at width 2
// and 10 at width 4.
struct StatesCase {
    std::string text;
    std::int32_t width;
    // Independent of want: "0: off 1: on" is expected to be false here and still yields {1, "on"},
    // since its first marker has no white space before it.
    bool contains;
    // Ordered by value, not by place in the text. When a number occurs twice, the later text
    // replaces the earlier one, as with "inactive" for 0 in the polarity case.
    States want;
};

TEST(UtilityStates, Table) {
    const std::vector<StatesCase> cases = {
        {"Enable 0: off 1: on", 1, true, {{0, "off"}, {1, "on"}}},
        {"Transmit enable 0: disabled, 1: enabled", 1, true, {{0, "disabled,"}, {1, "enabled"}}},
        {"Clock source 00: internal 01: external 10: PLL 11: reserved",
         2,
         true,
         {{0, "internal"}, {1, "external"}, {2, "PLL"}, {3, "reserved"}}},
        {"Clock source 00: internal 01: external 10: PLL 11: reserved",
         4,
         true,
         {{0, "internal"}, {1, "external"}, {10, "PLL"}, {11, "reserved"}}},
        {"Sel 0: a 1: b 10: c 11: d", 2, true, {{0, "a"}, {1, "b"}, {2, "c"}, {3, "d"}}},
        {"Mode select 0x0 = off; 0x1 = slow; 0x2 = fast.",
         2,
         true,
         {{0, "off"}, {1, "slow"}, {2, "fast"}}},
        {"Gain 0 => x1 1 => x2", 1, true, {{0, "x1"}, {1, "x2"}}},
        {"Polarity 0: low 1: high 0: inactive", 1, true, {{0, "inactive"}, {1, "high"}}},
        {"Speed 1: slow 2: fast 3: faster", 1, true, {{1, "slow"}}},
        {"Action 0: stop 1: run 2: run once then stop",
         2,
         true,
         {{0, "stop"}, {1, "run"}, {2, "run once.."}}},
        {"Mode 0 - off, 1 - on", 1, true, {{0, "off,"}, {1, "on"}}},
        {"Mode 0-off 1-on", 1, false, {}},
        {"0: off 1: on", 1, false, {{1, "on"}}},
        {"Bits 7:0 hold the value", 8, false, {}},
        // Other notations of the numbers.
        {"Sel 8'h0F: low 8'hF0: high", 8, true, {{15, "low"}, {240, "high"}}},
        {"Sel 0Fh: low F0h = high", 8, true, {{15, "low"}, {240, "high"}}},
        {"Sel 2'b01: one 2'b10: two", 2, true, {{1, "one"}, {2, "two"}}},
        {"Sel b01: one 10b: two", 2, true, {{1, "one"}, {2, "two"}}},
        {"Sel 1_0: two 1_1: three", 2, true, {{2, "two"}, {3, "three"}}},
        // "0x" without digits, numbers beyond 64 bits and beyond the width are dropped.
        {"Mode 0x : none 1: on 0: off", 1, true, {{0, "off"}, {1, "on"}}},
        {"Big 0x1FFFFFFFFFFFFFFFF: huge 0: zero 1: one", 64, true, {{0, "zero"}, {1, "one"}}},
        {"Big 0x8000000000000000: top 0x7FFFFFFFFFFFFFFF: below",
         64,
         true,
         {{0x7FFFFFFFFFFFFFFFULL, "below"}, {0x8000000000000000ULL, "top"}}},
        {"Big 99999999999999999999: huge 3: three", 8, true, {{3, "three"}}},
        {"Sel 0: a 1: b", 0, true, {}},
        {"Sel 0: a 1: b", 65, true, {}},
        // Empty texts and trailing punctuation.
        {"Sel 0: . 1: b; 2: c.", 2, true, {{1, "b"}, {2, "c"}}},
        {"Sel 0: one. 1: two;", 1, true, {{0, "one"}, {1, "two"}}},
        // A line feed counts as white space for a marker but ends the ".*" between two.
        {"Sel\n0: a\n1: b", 1, true, {{0, "a"}, {1, "b"}}},
        {"Sel\n0: a\nx 1: b", 1, false, {{0, "a\nx"}, {1, "b"}}},
        {"Sel 0: a, 1: b", 1, true, {{0, "a,"}, {1, "b"}}},
        // Texts are cut to the first sentence and to three times the average length.
        {"Sel 0: Off. Really 1: On", 1, true, {{0, "Off"}, {1, "On"}}},
        {"S 0: x 1: y 2: Verylongtext that goes on and on",
         2,
         true,
         {{0, "x"}, {1, "y"}, {2, ".."}}},
        {"S 0: \xC3\xA4\xC3\xA4 1: \xC3\xB6\xC3\xB6 2: \xC3\xBC\xC3\xBC \xC3\xBC\xC3\xBC "
         "\xC3\xBC\xC3\xBC",
         2,
         true,
         {{0, "\xC3\xA4\xC3\xA4"}, {1, "\xC3\xB6\xC3\xB6"}, {2, "\xC3\xBC\xC3\xBC.."}}},
    };
    for (const StatesCase& c : cases) {
        EXPECT_EQ(Utility::DoesDescriptionContainStates(c.text), c.contains)
            << "text \"" << c.text << "\"";
        EXPECT_EQ(Utility::ExtractStatesFromDescription(c.text, c.width), c.want)
            << "text \"" << c.text << "\", width " << c.width;
    }
}

TEST(UtilityStates, HostileTexts) {
    const std::string blanks(200000, ' ');
    // The last case shows that unbalanced brackets are ordinary text and neither hide a marker nor
    // end a state.
    const std::vector<StatesCase> cases = {
        // Quadratic backtracking: the search gives up at its limit and the text counts as one
        // without values.
        {" 0x" + blanks + "z 1: a 0: b", 1, false, {}},
        // Long runs of blanks are scanned once, not once per position.
        {" 0: a" + blanks + "x" + blanks + "0x", 1, false, {{0, "a.."}}},
        {"Sel" + blanks + "0:" + blanks + "off" + blanks + "1:" + blanks + "on",
         1,
         true,
         {{0, "off"}, {1, "on"}}},
        {"Sel 0: (a [b {c 1: ))) d", 1, true, {{0, "(a [b {c"}, {1, "))) d"}}},
    };
    for (const StatesCase& c : cases) {
        // Failures are reported without the text, which in this test can run to hundreds of
        // thousands of characters.
        EXPECT_EQ(Utility::DoesDescriptionContainStates(c.text), c.contains);
        EXPECT_EQ(Utility::ExtractStatesFromDescription(c.text, c.width), c.want);
    }
}

TEST(UtilityStates, ManyMarkersInOneText) {
    std::string text = "Sel";
    // Builds "Sel 0: v0 1: v1 2: v2" and so on. At width 16 a number such as 10 has to be read as
    // decimal; read as binary it would become 2, collide with the real 2 and bring the count below
    // 5000.
    for (int i = 0; i < 5000; ++i) text += " " + std::to_string(i) + ": v" + std::to_string(i);
    EXPECT_TRUE(Utility::DoesDescriptionContainStates(text));
    const States states = Utility::ExtractStatesFromDescription(text, 16);
    // Stops the test on a wrong count, so back() is not called on an empty vector.
    ASSERT_EQ(states.size(), 5000u);
    EXPECT_EQ(states.back(), (Utility::State{4999, "v4999"}));
}

struct CommasCase {
    std::string text;
    std::string want;
};

// A list that is just "0," or "0,?" is completed to "0,1". Otherwise a trailing run of ",?"
// shrinks to a single ",?...", so "0,1,?,?,?" becomes "0,1,?...", and a list without such a run
// stays as it is.
TEST(UtilityReplaceCommasWithPlaceholder, Table) {
    const std::vector<CommasCase> cases = {
        {"0,", "0,1"},
        {"0,?", "0,1"},
        {"0,1,?,?,?", "0,1,?..."},
        {"Off,On,?", "Off,On,?..."},
        {",?,?", ",?..."},
        {"a,b", "a,b"},
        {"?", "?"},
        {"", ""},
        {",?", ",?..."},
        {"?,?", "?,?..."},
    };
    for (const CommasCase& c : cases) {
        std::string text = c.text;
        Utility::ReplaceCommasWithPlaceholder(text);
        EXPECT_EQ(text, c.want) << "text \"" << c.text << "\"";
        // A list at the end of a line: what comes before it is kept, even a ",?" or a "0,".
        for (const std::string prefix : {",?", "0,", "line \""}) {
            std::string line = prefix + c.text;
            // The second argument is the offset at which the list begins. With the prefix "0," and
            // an empty list the line must stay "0,", although the same characters taken as a list
            // would become "0,1".
            Utility::ReplaceCommasWithPlaceholder(line, prefix.size());
            EXPECT_EQ(line, prefix + c.want)
                << "prefix \"" << prefix << "\", text \"" << c.text << "\"";
        }
    }
}

}  // namespace
}  // namespace korvane
