#include "render/body/value_texts.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

struct Case {
    std::string description;
    std::string shown;
    std::int32_t length;
};

// Each way a description can reach its shown text; a known text must come back the same, and
// texts that share a beginning must not be taken for one another.
const std::vector<Case> kCases = {
    {"0x1: Enabled", "0x1: Enabled", 12},
    {"0x1: Enabled. Counts up", "0x1: Enabled", 12},
    {"0x1:  Enabled ", "0x1: Enabled", 12},
    {"0x1:Enabled", "0x1: Enabled", 12},
    {"0x1: Enabled when", "0x1: Enabled", 12},
    {"no colon. Two sentences", "no colon. Two sentences", 23},
    {"", "", 0},
    {"0x2: Z\xC3\xA4hler", "0x2: Z\xC3\xA4hler", 11},
    {"0x3: one two three four five six seven eight nine ten eleven",
     "0x3: one two three four five six seven eight..", 46},
    // 50 characters are kept, 51 are cut.
    {"0x3: one two three four five six seven eight ninex",
     "0x3: one two three four five six seven eight ninex", 50},
    {"0x3: one two three four five six seven eight ninexx",
     "0x3: one two three four five six seven eight..", 46},
};

TEST(ValueTexts, EachDescriptionShownOnceWorkedOut) {
    ValueTexts texts;
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(c.description);
            // A copy of its own: a known text is found by its characters.
            const std::string description = c.description;
            const ValueTexts::Text text = texts.Of(description);
            EXPECT_EQ(text.text, c.shown);
            EXPECT_EQ(text.length, c.length);
        }
    }
}

}  // namespace
}  // namespace korvane
