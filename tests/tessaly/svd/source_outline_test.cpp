/*
 * Checks that the outline finds the start tags of an XML text and gives their names, lines,
 * columns and parents. Tags are numbered from 1 in document order, so a parent of 0 means none.
 * The texts are short literals whose positions can be counted by hand.
 */
#include "svd/read/source_outline.hpp"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

TEST(SourceOutline, NumbersStartTagsInDocumentOrderWithTheirParents) {
    // Text that only looks like a tag must not count: <x> in the entity, <c/> in the comment, <g>
    // in CDATA.
    const SourceOutline outline(
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE d [ <!ENTITY e \"<x>\"> ]>\n"
        "<d a='1>2'>\n"
        "  <!-- <c/> --><e/><f b=\"/\">text<![CDATA[<g>]]></f>\n"
        "  <h/>\n"
        "</d>\n");
    ASSERT_EQ(outline.Count(), 4u);
    const char* names[] = {"d", "e", "f", "h"};
    const std::uint32_t lines[] = {3, 4, 4, 5};
    const std::uint32_t columns[] = {1, 16, 20, 3};
    const std::uint32_t parents[] = {0, 1, 1, 1};
    for (std::uint32_t n = 1; n <= 4; ++n) {
        EXPECT_EQ(outline.Name(n), names[n - 1]);
        EXPECT_EQ(outline.Line(n), lines[n - 1]) << names[n - 1];
        EXPECT_EQ(outline.Column(n), columns[n - 1]) << names[n - 1];
        EXPECT_EQ(outline.At(n).parent, parents[n - 1]) << names[n - 1];
    }
}

TEST(SourceOutline, CountsColumnsInCharacters) {
    // The two characters take 2 and 3 bytes, so <b/> is at character 6 but byte 9.
    const SourceOutline outline("<a>\xC3\xA4\xE2\x98\x83<b/></a>\n");
    EXPECT_EQ(outline.Column(2), 6u);
    EXPECT_EQ(outline.ColumnOfTag(1, "b"), 6u);
    EXPECT_EQ(outline.ColumnOfTag(1, ""), 1u);
    EXPECT_EQ(outline.ColumnOfTag(1, "c"), 0u);
}

TEST(SourceOutline, UnknownNumbersAndDamagedTextStayInRange) {
    const SourceOutline outline("<a><b attr=\"never closed");
    EXPECT_EQ(outline.Count(), 2u);
    EXPECT_EQ(outline.Line(0), 1u);
    EXPECT_EQ(outline.Column(99), 1u);
    EXPECT_EQ(outline.ColumnOfTag(5, "a"), 0u);
    const SourceOutline unclosed("<!-- open comment <a>");
    EXPECT_EQ(unclosed.Count(), 0u);
}

TEST(SourceOutline, CountsLinesByLineFeedsAndLeadsBackFromTheParsersCount) {
    // The parser's lines end at a lone carriage return too: "<a>", "<b/>", "x", "<c/>".
    const SourceOutline outline("<a>\r<b/>x\r\n<c/>\rx\n</a>\n");
    EXPECT_EQ(outline.Line(2), 1u);
    EXPECT_EQ(outline.Column(2), 5u);
    EXPECT_EQ(outline.Line(3), 2u);
    const std::uint32_t want[] = {1, 1, 2, 2, 3};
    for (std::uint32_t parser = 1; parser <= 5; ++parser) {
        EXPECT_EQ(outline.LineOfParserLine(parser), want[parser - 1]) << parser;
    }
    // Without a lone carriage return both counts agree.
    EXPECT_EQ(SourceOutline("<a>\r\n<b/>\n</a>").LineOfParserLine(3), 3u);
}

}  // namespace
}  // namespace tessaly
