/*
 * Checks three trims of growing reach side by side: blanks only, then tab, line feed and carriage
 * return too, then also vertical tab and form feed.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "text/trim.hpp"

namespace korvane {
namespace {

// The three rules differ only in what they take away.
TEST(Trim, EachRuleRemovesItsOwnCharacters) {
    const struct {
        std::string_view text;
        std::string_view spaces;
        std::string_view xml;
        std::string_view white;
    } cases[] = {
        {"  a b  ", "a b", "a b", "a b"},
        {"\t a \n", "\t a \n", "a", "a"},
        {"\v\fa\r", "\v\fa\r", "\v\fa", "a"},
        {"   ", "", "", ""},
        {"", "", "", ""},
    };
    // Trimming stops at the first character outside the rule's set, so inner blanks stay.
    for (const auto& c : cases) {
        EXPECT_EQ(TrimSpaces(c.text), c.spaces);
        EXPECT_EQ(TrimXmlWhiteSpace(c.text), c.xml);
        EXPECT_EQ(TrimWhiteSpace(c.text), c.white);
    }
}

}  // namespace
}  // namespace korvane
