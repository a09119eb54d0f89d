#include "prepare/values/value_texts.hpp"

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
    // Mend: where the rules leave nothing of the text after the colon, it stays as it was.
    {"0: Write.", "0: Write.", 9},
    {"1: Read", "1: Read", 7},
    {"1:  READ ", "1: READ", 7},
    {"2: ", "2: ", 3},
    {"2: ..", "2: ", 3},
};

TEST(ValueTexts, EachDescriptionShownOnceWorkedOut) {
    // Each pass has copies of its own, alive as long as the cache keeps views of them: a known
    // text is found by its characters.
    std::vector<std::vector<std::string>> passes(2);
    for (std::vector<std::string>& copies : passes) {
        for (const Case& c : kCases) copies.push_back(c.description);
    }
    ValueTexts texts;
    for (const std::vector<std::string>& copies : passes) {
        for (std::size_t k = 0; k < kCases.size(); ++k) {
            SCOPED_TRACE(kCases[k].description);
            const ValueTexts::Text text = texts.Of(copies[k]);
            EXPECT_EQ(text.text, kCases[k].shown);
            EXPECT_EQ(text.length, kCases[k].length);
        }
    }
}

}  // namespace
}  // namespace korvane
