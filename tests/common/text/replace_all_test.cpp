/*
 * Checks that ReplaceAll swaps every match of a pattern in one pass over the original text,
 * whether the result grows, shrinks or stays the same.
 */
#include "text/replace_all.hpp"

#include <gtest/gtest.h>

#include <string>

namespace korvane {
namespace {

TEST(ReplaceAll, Table) {
    const struct {
        const char* text;
        const char* from;
        const char* to;
        const char* want;
    } cases[] = {
        {"<a> and <a>", "<a>", "x", "x and x"},
        {"aaa", "a", "aa", "aaaaaa"},  // a replacement is not searched again
        {"/stage/x /stage", "/stage", "/out", "/out/x /out"},
        {"none here", "<b>", "x", "none here"},
        {"abc", "", "x", "abc"},  // an empty pattern changes nothing
        {"abab", "ab", "", ""},
    };
    for (const auto& c : cases) {
        // ReplaceAll edits its argument in place, so each row starts from its own string.
        std::string text = c.text;
        ReplaceAll(text, c.from, c.to);
        EXPECT_EQ(text, c.want) << c.text << " " << c.from;
    }
}

}  // namespace
}  // namespace korvane
