#include "render/body/line_descriptions.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "render/body/line_text.hpp"

namespace korvane {
namespace {

struct Case {
    std::optional<std::string> description;
    std::string name;
};

// The same descriptions under names of other lengths: the cut depends on the name, the first
// sentence does not.
const std::string kLong(300, 'x');
const std::string kWords = [] {
    std::string words;
    for (int i = 0; i < 80; ++i) words += "word ";
    return words + "end. Second sentence.";
}();
const std::vector<Case> kCases = {
    {std::nullopt, "EN"},
    {"", "EN"},
    {"   ", "EN"},
    {"Enable the timer. Writes are ignored.", "EN"},
    {"Enable the timer. Writes are ignored.", "A_MUCH_LONGER_NAME"},
    {"0: off, 1: on", "MODE"},
    {"Reserved", "RES"},
    {" \xC3\xA9t\xC3\xA9 read", "UTF"},
    {kWords, "W"},
    {kWords, std::string(200, 'N')},
    {kWords, std::string(254, 'N')},
    {kWords, std::string(300, 'N')},
    {kLong, "L"},
    {kLong, std::string(250, 'N')},
};

TEST(LineDescriptions, AppendsWhatLineDescriptionGivesForRepeatedTexts) {
    LineDescriptions descriptions;
    // Each text is looked up again from a copy of its own: a known text is found by its
    // characters, under a name of any length.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(c.description.value_or("<absent>") + " / " + c.name);
            const std::optional<std::string> copy = c.description;
            std::string out = "head,";
            descriptions.Append(out, copy, c.name);
            EXPECT_EQ(out, "head," + LineDescription(c.description, c.name));
        }
    }
}

}  // namespace
}  // namespace korvane
