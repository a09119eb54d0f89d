#include "svd/read/svd_reader.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tessaly {
namespace {

struct TextCase {
    const char* inside;  // the content of <a>
    const char* text;    // what ReadText gives for it
};

// After <a>'s text the reader must stand on </a>: the next sibling <n/> is found, and counted
// after every element inside <a>.
TEST(SvdReader, ReadTextJoinsTextsInsideAndStopsAtTheElementsEnd) {
    const TextCase cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"x<b>y</b>z", "xyz"},
        {"x<b>y<c/>z<c></c></b>w", "xyzw"},
        {"<b><b><b>deep</b></b></b>", "deep"},
        {"<b/><b/>", ""},
        {"x<![CDATA[<q>&]]>y", "x<q>&y"},
        {"x<!--note-->y<?pi data?>z", "xyz"},
        {"a &amp; b", "a & b"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.inside);
        const std::string document =
            std::string("<device><a>") + c.inside + "</a><n/><m>after</m></device>";
        SvdReader reader(document, SvdLineMap(), "test.svd", nullptr,
                         [](const SchemaEventPlace&, const xmlError&) { return false; });
        ASSERT_TRUE(reader.ReadToElement());
        std::vector<std::string> seen;
        std::string text;
        std::uint32_t nNumber = 0;
        reader.Children([&] {
            seen.push_back(reader.Name());
            if (reader.IsNamed("a")) {
                text = reader.ReadText();
            } else if (reader.IsNamed("n")) {
                nNumber = reader.ElementNumber();
                reader.Skip();
            } else {
                EXPECT_EQ(reader.ReadText(), "after");
            }
        });
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(seen, (std::vector<std::string>{"a", "n", "m"}));
        // <device>, <a>, the elements inside <a>, then <n>.
        const std::string inside = c.inside;
        std::uint32_t elementsInside = 0;
        for (std::size_t at = inside.find("<b"); at != std::string::npos;
             at = inside.find("<b", at + 1)) {
            ++elementsInside;
        }
        for (std::size_t at = inside.find("<c"); at != std::string::npos;
             at = inside.find("<c", at + 1)) {
            ++elementsInside;
        }
        EXPECT_EQ(nNumber, 3 + elementsInside);
        EXPECT_FALSE(reader.Read());
    }
}

// The parser runs ahead in pieces of the input: elements, attributes, texts and lines read the
// same whichever piece they fall in or straddle, also past line 65535.
TEST(SvdReader, ReplaysWhatStraddlesTheInputPieces) {
    constexpr int kCount = 300;
    std::string document = "<device xmlns:p=\"urn:p\">";
    for (int i = 0; i < kCount; ++i) {
        if (i == kCount - 1) document += std::string(70000, '\n');
        document += "\n<r n=\"" + std::to_string(i) + "&amp;\" p:n=\"no\"><t>" +
                    std::string(700, static_cast<char>('a' + i % 26)) + "&lt;</t></r>";
    }
    document += "</device>";
    // No declarations were inserted: every line is the file's own.
    SvdReader reader(document, SvdLineMap(1 << 20, 1 << 20), "test.svd", nullptr,
                     [](const SchemaEventPlace&, const xmlError&) { return false; });
    ASSERT_TRUE(reader.ReadToElement());
    int seen = 0;
    reader.Children([&] {
        const int i = seen++;
        SCOPED_TRACE(i);
        EXPECT_EQ(reader.ElementNumber(), static_cast<std::uint32_t>(2 + 2 * i));
        EXPECT_EQ(reader.Line(), i + 2 + (i == kCount - 1 ? 70000 : 0));
        EXPECT_EQ(reader.Attribute("n"), std::to_string(i) + "&");
        EXPECT_EQ(reader.Attribute("p:n"), std::nullopt);
        reader.Children([&] {
            EXPECT_TRUE(reader.IsNamed("t"));
            EXPECT_EQ(reader.ReadText(), std::string(700, static_cast<char>('a' + i % 26)) + "<");
        });
    });
    EXPECT_EQ(seen, kCount);
    EXPECT_FALSE(reader.Read());
}

}  // namespace
}  // namespace tessaly
