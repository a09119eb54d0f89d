/*
 * Checks a writer that sends text to two streams, PER and PH, each with an indent of its own. The
 * tests write into string streams and compare the collected text, or read both indents back after
 * a refused change. Spaces are put out by WriteIndent or WriteLine and not by a line break, so the
 * order of calls decides where they land. Tabs and non-ASCII characters are changed on the way,
 * and the streams stay with their owner.
 */
#include "korvane/double_stream_writer.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/expect_message.hpp"

namespace korvane {
namespace {

// Takes the step as a function so that the exception type and its text are checked together; an
// indent that grows too large is refused with this same text.
void ExpectNegativeIndent(const std::function<void()>& action) {
    EXPECT_THROW_MSG(action(), std::runtime_error, "Negative indent.");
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
    // Each tab becomes four spaces wherever it stands: the one before "bitfld" adds four to the
    // indent, and the two after "per" add eight. IncreaseIndent has moved PER from 8 to 12 and PH
    // from 4 to 8.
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
    // The first character outside ASCII has two bytes and the second has three, yet each gives one
    // question mark, so the replacement goes by UTF-8 character and not by byte.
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
    // Adding 4 to 2147483646 passes the largest signed 32-bit value. PH refuses it, but PER is
    // handled first and has already gone from 0 to 4.
    writer.setPhIndent(2147483646);
    ExpectNegativeIndent([&] { writer.IncreaseIndent(); });
    EXPECT_EQ(writer.PerIndent(), 4);
    EXPECT_EQ(writer.PhIndent(), 2147483646);
}

// A line written at once must read as its indent written before its text, whatever the text and
// however the streams are shared.
TEST(DoubleStreamWriter, LineIsItsIndentThenItsText) {
    enum class Streams { Both, PerOnly, PhOnly, Shared };
    struct Case {
        const char* text;
        Streams streams;
    };
    const std::vector<Case> cases = {
        {"bitfld.long 0x0 0.--1. \"a,b\"\n", Streams::Both},
        {"\tline\twith tabs\n", Streams::Both},
        {"Z\xC3\xA4hler\n", Streams::Both},
        {"", Streams::Both},
        {"per only\n", Streams::PerOnly},
        {"ph only\n", Streams::PhOnly},
        {"shared\n", Streams::Shared},
        {"shared\twith tab\n", Streams::Shared},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Writes the text twice, so that anything left over from the first line shows in the
        // second. With a shared stream the order of the pieces counts too: the separate calls put
        // both indents first and then the text twice, and WriteLine has to give the same.
        const auto run = [&](bool atOnce) {
            auto per = std::make_unique<std::ostringstream>();
            auto ph = std::make_unique<std::ostringstream>();
            std::ostream* perStream = c.streams == Streams::PhOnly ? nullptr : per.get();
            std::ostream* phStream = c.streams == Streams::PerOnly   ? nullptr
                                     : c.streams == Streams::Shared ? per.get()
                                                                    : ph.get();
            DoubleStreamWriter writer(perStream, phStream);
            writer.setPerIndent(8);
            writer.setPhIndent(4);
            for (int line = 0; line < 2; ++line) {
                if (atOnce) {
                    writer.WriteLine(c.text);
                } else {
                    writer.WriteIndent();
                    writer.Write(c.text);
                }
            }
            return std::make_pair(per->str(), ph->str());
        };
        EXPECT_EQ(run(true), run(false));
    }
    // The loop compares the two ways with each other; the fixed texts here also catch a mistake
    // that both share.
    std::ostringstream per;
    std::ostringstream ph;
    DoubleStreamWriter writer(&per, &ph);
    writer.setPerIndent(8);
    writer.setPhIndent(4);
    writer.WriteLine("a\tb\n");
    writer.WriteLine("c\n");
    EXPECT_EQ(per.str(), "        a    b\n        c\n");
    EXPECT_EQ(ph.str(), "    a    b\n    c\n");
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
