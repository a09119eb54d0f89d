#include "text/ascii_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "text/utf8_text.hpp"

namespace korvane {
namespace {

struct AsciiCase {
    std::string text;
    std::string want;
    std::size_t codePoints;
};

// Names inside a quoted text keep that text on one line and closed.
TEST(AsciiText, QuotedLineTextKeepsOneClosedLine) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"CH0", "CH0"},
        {"A\nB", "A B"},
        {"A\r\n\tB", "A      B"},
        {"a\"b'", "a b'"},
        {"Z\xC3\xA4hler\n", "Z?hler "},
        {"", ""},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(ToQuotedLineText(text), want) << text;
}

// Any text of a written line: a tab as the dual writer writes it, a line break as one blank.
TEST(AsciiText, LineTextKeepsOneLine) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"T\tAB", "T    AB"},
        {"on\nfor\r\tnow", "on for     now"},
        {"\r\n", "  "},
        {"a\"b \xC3\xA4", "a\"b \xC3\xA4"},
        {"", ""},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(ToLineText(text), want) << text;
}

TEST(AsciiText, OneQuestionMarkPerCharacter) {
    const std::vector<AsciiCase> cases = {
        {"plain\ttext\n", "plain\ttext\n", 11},
        {"", "", 0},
        {"Z\xC3\xA4hler", "Z?hler", 6},
        {"\xE6\xB8\xA9\xE5\xBA\xA6", "??", 2},
        {"\xF0\x9F\x98\x80!", "?!", 2},
        // Malformed input: each stray or truncated byte is one character.
        {"\x80\x80", "??", 2},
        {"a\xC3", "a?", 2},
        {"\xE6\xB8"
         "a",
         "??a", 3},
        {"\xC0\xAF", "??", 2},            // overlong form of "/"
        {"\xED\xA0\x80", "???", 3},       // a surrogate
        {"\xF4\x90\x80\x80", "????", 4},  // beyond U+10FFFF
        {"\xFF", "?", 1},
    };
    for (const AsciiCase& c : cases) {
        EXPECT_EQ(ToAscii7(c.text), c.want) << "text \"" << c.text << "\"";
        EXPECT_EQ(CodePointCount(c.text), c.codePoints) << "text \"" << c.text << "\"";
    }
}

TEST(AsciiText, ByteOffsetOfCodePoint) {
    const std::string text = "a\xC3\xA4\xE6\xB8\xA9z";
    EXPECT_EQ(ByteOffsetOfCodePoint(text, 0), 0u);
    EXPECT_EQ(ByteOffsetOfCodePoint(text, 1), 1u);
    EXPECT_EQ(ByteOffsetOfCodePoint(text, 2), 3u);
    EXPECT_EQ(ByteOffsetOfCodePoint(text, 3), 6u);
    EXPECT_EQ(ByteOffsetOfCodePoint(text, 4), 7u);
    EXPECT_EQ(ByteOffsetOfCodePoint(text, 9), 7u);
}

// The fast path for text already ASCII and the one-pass conversion with tabs must give what
// ToAscii7 gives, also where the first non-ASCII byte sits past the first block.
TEST(AsciiText, FastPathAndOnePassAgreeWithTheCharacterRule) {
    const std::string longAscii(700, 'x');
    struct Case {
        std::string text;
        bool ascii;
        std::string wantWithTabs;
    };
    const std::vector<Case> cases = {
        {"", true, ""},
        {"plain", true, "plain"},
        {"a\tb", true, "a    b"},
        {"Z\xC3\xA4hler\t", false, "Z?hler    "},
        {longAscii + "\xC3\xA4", false, longAscii + "?"},
        {std::string(255, 'y') + "\xFF", false, std::string(255, 'y') + "?"},
        {std::string(256, 'y') + "\xE6\xB8\xA9", false, std::string(256, 'y') + "?"},
        {longAscii, true, longAscii},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsAscii(c.text), c.ascii) << c.text.size();
        std::string withTabs;
        AppendAscii7(withTabs, c.text, 4);
        EXPECT_EQ(withTabs, c.wantWithTabs) << c.text.size();
        std::string keptTabs = "<";
        AppendAscii7(keptTabs, c.text, 0);
        EXPECT_EQ(keptTabs, "<" + ToAscii7(c.text)) << c.text.size();
    }
}

// Counting takes ASCII a block at a time; a sequence that starts in one block and ends in the next,
// and a stray byte at a block's edge, must still count as one character each.
TEST(AsciiText, CodePointCountAcrossBlockEdges) {
    const std::string three = "\xE6\xB8\xA9";
    struct Case {
        std::string text;
        std::size_t want;
    };
    const std::vector<Case> cases = {
        {std::string(63, 'x') + three, 64},
        {std::string(62, 'x') + three + "y", 64},
        {std::string(64, 'x') + three + std::string(64, 'z'), 129},
        {std::string(63, 'x') + "\xFF" + std::string(70, 'z'), 134},
        {std::string(63, 'x') + "\xE6\xB8", 65},
        {three + three + std::string(200, 'a') + three, 203},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CodePointCount(c.text), c.want) << c.text.size();
    }
}

}  // namespace
}  // namespace korvane
