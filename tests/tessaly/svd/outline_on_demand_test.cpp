#include "svd/stages/outline_on_demand.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tessaly {
namespace {

// Places by line come from the line's own text until an element is asked for; they must be
// those of the whole file's outline, lone carriage returns and released text included.
TEST(OutlineOnDemand, PlacesByLineAreThoseOfTheWholeOutline) {
    const std::string texts[] = {
        "<?xml version=\"1.0\"?>\n<d>\n  <!-- <c/> --><e/><f b=\"/\">t\xC3\xA4</f>\n"
        "\t\xE2\x98\x83<g><h/></g>\n</d>\n",
        "<d>\r  <e/>\r\n<f/>\r<g/>\n</d>",
        "",
    };
    const char* names[] = {"", "d", "e", "f", "g", "h", "c", "x"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const SourceOutline whole(text);
        // Lines are found as far as asked: asked from the top and from the bottom.
        for (const bool downwards : {true, false}) {
            OutlineOnDemand onDemand;
            onDemand.Keep(text);
            for (std::uint32_t step = 0; step <= 7; ++step) {
                const std::uint32_t line = downwards ? step : 7 - step;
                EXPECT_EQ(onDemand.LineOfParserLine(line), whole.LineOfParserLine(line)) << line;
                for (const char* name : names) {
                    EXPECT_EQ(onDemand.ColumnOfTag(line, name), whole.ColumnOfTag(line, name))
                        << line << " " << name;
                }
            }
        }
        OutlineOnDemand released;
        released.Keep(text);
        released.ReleaseText();
        EXPECT_EQ(released.ColumnOfTag(1, ""), 0u);
        ASSERT_NE(released.Get(), nullptr);
        EXPECT_EQ(released.Get()->Count(), whole.Count());
        EXPECT_EQ(released.Get()->ColumnOfTag(1, ""), 0u);
    }
}

TEST(OutlineOnDemand, AGivenOutlineWinsAndNoneGivesNothing) {
    OutlineOnDemand none;
    EXPECT_EQ(none.Get(), nullptr);
    EXPECT_EQ(none.LineOfParserLine(3), 3u);
    EXPECT_EQ(none.ColumnOfTag(1, ""), 0u);

    const SourceOutline given("<a>\n  <b/>\n</a>\n");
    OutlineOnDemand used;
    used.Use(&given);
    used.Keep("<other/>\n");
    EXPECT_EQ(used.Get(), &given);
    EXPECT_EQ(used.ColumnOfTag(2, "b"), 3u);
}

}  // namespace
}  // namespace tessaly
