#include "korvane/double_stream_writer.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvane {
namespace {

void ExpectNegativeIndent(const std::function<void()>& action) {
    try {
        action();
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Negative indent.");
    }
}

TEST(DoubleStreamWriter, WritesEachStreamAtItsOwnIndent) {
    std::ostringstream per;
    std::ostringstream ph;
    DoubleStreamWriter writer(&per, &ph);
    EXPECT_EQ(writer.PerIndent(), 0);
    EXPECT_EQ(writer.PhIndent(), 0);
    writer.setPerIndent(8);
    writer.setPhIndent(4);
    writer.WriteIndent();
    writer.Write("\tbitfld\n");
    writer.IncreaseIndent();
    writer.WriteIndent();
    writer.WriteToPEROnly("per\t\tonly\n");
    writer.WriteToPHOnly("ph only\n");
    EXPECT_EQ(per.str(),
              "        "
              "    bitfld\n"
              "            per        only\n");
    EXPECT_EQ(ph.str(),
              "    "
              "    bitfld\n"
              "        ph only\n");
    EXPECT_EQ(writer.PerIndent(), 12);
    EXPECT_EQ(writer.PhIndent(), 8);
}

TEST(DoubleStreamWriter, MissingStreamsAreSkipped) {
    DoubleStreamWriter none(nullptr, nullptr);
    none.IncreaseIndent();
    none.WriteIndent();
    none.Write("text");
    none.WriteToPEROnly("text");
    none.WriteToPHOnly("text");
    none.DecreaseIndent();

    std::ostringstream ph;
    DoubleStreamWriter phOnly(nullptr, &ph);
    phOnly.IncreaseIndent();
    phOnly.WriteIndent();
    phOnly.Write("a");
    phOnly.WriteToPEROnly("b");
    EXPECT_EQ(ph.str(), "    a");
}

TEST(DoubleStreamWriter, NonAsciiBecomesOneQuestionMarkPerCharacter) {
    std::ostringstream per;
    std::ostringstream ph;
    DoubleStreamWriter writer(&per, &ph);
    writer.Write("Z\xC3\xA4hler \xE6\xB8\xA9\t!");
    EXPECT_EQ(per.str(), "Z?hler ?    !");
    EXPECT_EQ(ph.str(), "Z?hler ?    !");
}

TEST(DoubleStreamWriter, RefusedIndents) {
    DoubleStreamWriter writer(nullptr, nullptr);
    ExpectNegativeIndent([&] { writer.DecreaseIndent(); });
    EXPECT_EQ(writer.PerIndent(), 0);
    EXPECT_EQ(writer.PhIndent(), 0);

    writer.setPerIndent(4);
    ExpectNegativeIndent([&] { writer.DecreaseIndent(); });
    EXPECT_EQ(writer.PerIndent(), 0);  // the first half has already happened
    EXPECT_EQ(writer.PhIndent(), 0);

    writer.setPhIndent(8);
    ExpectNegativeIndent([&] { writer.setPhIndent(-4); });
    EXPECT_EQ(writer.PhIndent(), 8);
    ExpectNegativeIndent([&] { writer.setPerIndent(-1); });
    EXPECT_EQ(writer.PerIndent(), 0);

    writer.setPerIndent(0);
    writer.setPhIndent(2147483646);
    ExpectNegativeIndent([&] { writer.IncreaseIndent(); });
    EXPECT_EQ(writer.PerIndent(), 4);
    EXPECT_EQ(writer.PhIndent(), 2147483646);
}

TEST(DoubleStreamWriter, NeverFlushesOrClosesTheStreams) {
    std::ostringstream per;
    {
        DoubleStreamWriter writer(&per, nullptr);
        writer.Write("x");
    }
    per << "y";  // still open and usable after the writer is gone
    EXPECT_EQ(per.str(), "xy");
}

}  // namespace
}  // namespace korvane
