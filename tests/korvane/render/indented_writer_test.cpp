/*
 * Checks how IndentedWriter puts blanks before lines over three targets: a pair of streams, a list
 * of strings and a DoubleStreamWriter. An Indent guard deepens the writer for its scope and
 * restores it on leaving, and the tests compare the whole collected text.
 */
#include "render/indented_writer.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "korvane/double_stream_writer.hpp"

namespace korvane {
namespace {

TEST(IndentedWriter, StreamsTakeEachLineAtTheDepthOfTheGuards) {
    std::ostringstream first;
    std::ostringstream second;
    IndentedWriter out(&first, &second, 4);
    out.Line("a\n");
    {
        const Indent inner(out);
        out.Line("b\n");
        const Indent innermost(out);
        // Text adds no indentation, so the blank line stays free of trailing blanks even at depth
        // 12.
        out.Text("\n");
        out.Line("c\n");
    }
    out.Line("d\n");
    EXPECT_EQ(first.str(), "    a\n        b\n\n            c\n    d\n");
    EXPECT_EQ(second.str(), first.str());
    EXPECT_EQ(out.Depth(), 4);
}

// The menu writer counts its lines, so each call is one entry.
TEST(IndentedWriter, ListsTakeOneEntryPerCall) {
    std::vector<std::string> lines;
    IndentedWriter out(lines, 8);
    out.Line("if (x)\n");
    out.Line("(\n");
    // One step is four blanks: from 8 down to 4, where the closing parenthesis lands.
    out.Shallower();
    out.Line(")\n");
    EXPECT_EQ(lines, (std::vector<std::string>{"        if (x)\n", "        (\n", "    )\n"}));
}

// Over the dual writer each stream keeps its own indentation, and a step moves both.
TEST(IndentedWriter, DualWriterKeepsAnIndentPerStream) {
    std::ostringstream per;
    std::ostringstream ph;
    DoubleStreamWriter wr(&per, &ph);
    // Only the first stream starts at 8, so the guard below takes the pair from 8 and 0 to 12 and
    // 4.
    wr.setPerIndent(8);
    IndentedWriter out(wr);
    out.Line("sif x\n");
    {
        const Indent inner(out);
        out.Line("line\n");
        out.Text("\n");
    }
    out.Line("endif\n");
    EXPECT_EQ(per.str(), "        sif x\n            line\n\n        endif\n");
    EXPECT_EQ(ph.str(), "sif x\n    line\n\nendif\n");
    EXPECT_EQ(wr.PerIndent(), 8);
    EXPECT_EQ(wr.PhIndent(), 0);
}

}  // namespace
}  // namespace korvane
