/*
 * Pins down the text that the converter's exception builds from an optional source and one or two
 * optional messages. Each table row goes through a constructor and its Message is compared whole,
 * so prefix, separators and blanks all count. The last test covers the constructor without
 * arguments.
 */
#include "tessaly/svd_to_xml_converter_exception.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tessaly {
namespace {

using Text = std::optional<std::string>;

struct TwoPartCase {
    Text source;
    Text message;
    std::string want;
};

TEST(SvdToXmlConverterException, ComposesFromSourceAndMessage) {
    // Blank parts count as absent, outer blanks are trimmed, and a line break with the blanks
    // around it becomes one space, which keeps the message on a single line.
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
        EXPECT_EQ(SvdToXmlConverterException(nullptr, c.source, c.message).Message, c.want);
    }
}

struct ThreePartCase {
    Text source;
    Text first;
    Text second;
    std::string want;
};

TEST(SvdToXmlConverterException, ComposesFromSourceAndTwoMessages) {
    // Unlike the form with one message, a lone source keeps its separator here: "ERROR: src: "
    // ends in a colon and a space.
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
        EXPECT_EQ(SvdToXmlConverterException(nullptr, nullptr, c.source, c.first, c.second).Message,
                  c.want);
    }
}

TEST(SvdToXmlConverterException, WithoutArgumentsHasNoMessage) {
    // The message stays absent here; the fallback for an unknown source is not filled in.
    EXPECT_EQ(SvdToXmlConverterException().Message, std::nullopt);
}

}  // namespace
}  // namespace tessaly
