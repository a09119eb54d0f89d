/*
 * Checks how SvdToXmlConverterException builds its text from an optional source and one or two
 * optional messages, and that what() gives the same text as the public Message. Two tables drive
 * the two constructors; the last two tests cover a Message changed after construction and one
 * never set.
 */
#include "tessaly/svd_to_xml_converter_exception.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tessaly {
namespace {

using Text = std::optional<std::string>;

struct TwoPartCase {
    // A missing part and a blank one are separate rows with the same outcome: neither adds to the
    // text.
    Text source;
    Text message;
    std::string want;
};

// Parts are trimmed, and a line break with the blanks around it becomes one blank: "Comment
// not\r\n  terminated\n" gives "Comment not terminated".
TEST(SvdToXmlConverterException, ComposesFromSourceAndMessage) {
    const TwoPartCase cases[] = {
        {"/x/chip.svd", "Unexpected end of file.", "ERROR: /x/chip.svd: Unexpected end of file."},
        {std::nullopt, " File not found: a.xsd ", "ERROR: File not found: a.xsd"},
        {"src", std::nullopt, "ERROR: src"},
        {"src", " ", "ERROR: src"},
        {std::nullopt, std::nullopt, "ERROR: Unknown source and message..."},
        {" ", "", "ERROR: Unknown source and message..."},
        {"/x/a\nb.svd", "Comment not\r\n  terminated\n",
         "ERROR: /x/a b.svd: Comment not terminated"},
    };
    for (const TwoPartCase& c : cases) {
        SCOPED_TRACE(c.want);
        const SvdToXmlConverterException e(nullptr, c.source, c.message);
        EXPECT_EQ(e.Message, c.want);
        // A host that catches std::exception shows the same text.
        EXPECT_STREQ(static_cast<const std::exception&>(e).what(), c.want.c_str());
    }
}

struct ThreePartCase {
    Text source;
    Text first;
    Text second;
    std::string want;
};

// A source without messages keeps its separator here, "ERROR: src: ", whereas the two-part form
// gives "ERROR: src".
TEST(SvdToXmlConverterException, ComposesFromSourceAndTwoMessages) {
    const ThreePartCase cases[] = {
        {"file:///x/chip.svd", "There is an error in XML document (3, 4).",
         "Data at the root level is invalid.",
         "ERROR: file:///x/chip.svd: There is an error in XML document (3, 4).: Data at the root "
         "level is invalid."},
        {"src", std::nullopt, std::nullopt, "ERROR: src: "},
        {"src", "one", std::nullopt, "ERROR: src: one"},
        {std::nullopt, std::nullopt, "two", "ERROR: two"},
        {std::nullopt, "one", "two", "ERROR: one: two"},
        {" ", " ", std::nullopt, "ERROR: Unknown source and message..."},
    };
    for (const ThreePartCase& c : cases) {
        SCOPED_TRACE(c.want);
        const SvdToXmlConverterException e(nullptr, nullptr, c.source, c.first, c.second);
        EXPECT_EQ(e.Message, c.want);
        EXPECT_STREQ(static_cast<const std::exception&>(e).what(), c.want.c_str());
    }
}

TEST(SvdToXmlConverterException, WhatFollowsAMessageTheHostChanged) {
    SvdToXmlConverterException e(nullptr, std::string("src"), std::string("first"));
    // what() must follow Message as it is now, not a text kept from construction.
    e.Message = "ERROR: replaced";
    EXPECT_STREQ(e.what(), "ERROR: replaced");
}

TEST(SvdToXmlConverterException, WithoutArgumentsHasNoMessage) {
    const SvdToXmlConverterException e;
    EXPECT_EQ(e.Message, std::nullopt);
    // what() returns a C string and so needs a text even without a Message; it gives the one for
    // an unknown source.
    EXPECT_STREQ(e.what(), "ERROR: Unknown source and message...");
}

}  // namespace
}  // namespace tessaly
