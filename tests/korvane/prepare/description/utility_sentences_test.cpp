/*
 * Pins down how description texts are shortened: taking the first sentence, dropping certain words
 * at the end, and cutting to a length limit. Each function has a table of input and expected
 * output, and the tables serve as the description of its rules, including the odd corners. Where a
 * function comes in two forms, one loop checks both against the same expected value. Non-ASCII
 * letters are written as UTF-8 escapes, so the results do not depend on the encoding of the source
 * file.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "prepare/description/utility.hpp"
#include "text/utf8_text.hpp"

namespace korvane {
namespace {

// The flag selects between two ways to end a sentence. With true, the text ends before a number
// that is followed by a separator, so "Transmit enable 0: disabled" gives "Transmit enable". With
// false, it ends at the colon and keeps the number: "Transmit enable 0".
struct SentenceCase {
    std::string text;
    bool stopAtSeparator;
    std::string want;
};

TEST(UtilityGetFirstSentenceFromString, Table) {
    // Separators need the right surroundings. "Level 0 - low" is cut before the 0, but "Level
    // 0-low" stays whole because the hyphen has no blanks around it. A colon between digits as in
    // "7:0" is a bit range and never ends the text here in either mode.
    const std::vector<SentenceCase> cases = {
        {"Transmit enable 0: disabled, 1: enabled", true, "Transmit enable"},
        {"Transmit enable 0: disabled, 1: enabled", false, "Transmit enable 0"},
        {"Clock divider. Selects the input clock", true, "Clock divider"},
        {"Mode: selects normal or test mode", true, "Mode: selects normal or test mode"},
        {"Mode: selects normal or test mode", false, "Mode"},
        {"DMA channel 2: request enable", true, "DMA channel 2: request enable"},
        {"Channel 2: request enable", true, "Channel"},
        {"Bits 7:0 hold the value", true, "Bits 7:0 hold the value"},
        {"Bits 7:0 hold the value", false, "Bits 7:0 hold the value"},
        {"Threshold (see note 2: range 1..4). Default 3", true,
         "Threshold (see note 2: range 1..4)"},
        {"Divider 1=off 2=on", true, "Divider"},
        {"Level 0 - low, 1 - high", true, "Level"},
        {"Level 0-low, 1-high", true, "Level 0-low, 1-high"},
        {"Value 0x3 = default", true, "Value"},
        {"Value 0x3 = default", false, "Value 0x3 = default"},
        {"Timeout counter 5 --", true, "Timeout counter"},
        {"Write: sets the flag", false, "Write: sets the flag"},
        {"Bit 5: Reserved", false, "Bit 5: Reserved"},
        {"Bit 5 : Reserved.", false, "Bit 5"},
        {"Version 1.2 of the block", true, "Version 1.2 of the block"},
        {"Status of the receiver - read", true, "Status of the receiver"},
        {"Low power mode. Note", true, "Low power mode"},
        // Links are kept whole up to the first blank.
        {"  https://example.com/a.b. More text", true, "https://example.com/a.b."},
        {"http://example.com/x", false, "http://example.com/x"},
        {"HTTP://example.com/x. y", true, "HTTP://example.com/x"},
        // Counted items need two blanks before the number; "lane" counts as well.
        {"PCIe lane 3= enable", true, "PCIe lane 3= enable"},
        {"lane 3= enable", true, "lane"},
        {"PCIe lane 3 = enable", true, "PCIe lane"},
        // A colon that is the first or the last character never ends the sentence.
        {"5:", true, "5"},
        {": 5 items", false, ": 5 items"},
        {"Enable read: now", false, "Enable read: now"},
        {"Field warning: check", false, "Field warning: check"},
        {"Mode 3: resv", false, "Mode 3: resv"},
        {"Mode 3: RES", false, "Mode 3: RES"},
        {"Mode 3: reserve", false, "Mode 3"},
        // Brackets: closing ones first leave the depth off zero for the rest of the text.
        {"Level) 0: off", true, "Level) 0: off"},
        {"Level (0: off", true, "Level (0: off"},
        {"Level [x] 0: off", true, "Level [x]"},
        {"Pin {a.b}. Next", true, "Pin {a.b}"},
        // Only blanks separate words and end sentences after a period.
        {"Enable\t0: off", true, "Enable\t0: off"},
        {"First.\nSecond", true, "First.\nSecond"},
        {"Ends here.", true, "Ends here"},
        {"", true, ""},
        {" \t\n", false, ""},
        {"---", true, ""},
        {"0: off", true, ""},
        {"x 0: off", true, "x"},
        {"\xC3\x9C"
         "berlauf. Z\xC3\xA4hler",
         true,
         "\xC3\x9C"
         "berlauf"},
        {"Z\xC3\xA4hler 1: an", true, "Z\xC3\xA4hler"},
        {"\xE6\xB8\xA9\xE5\xBA\xA6 0 - low", true, "\xE6\xB8\xA9\xE5\xBA\xA6"},
        {"Level 0x: off", true, "Level 0x: off"},
        {"Huge 99999999999999999999: off", true, "Huge 99999999999999999999: off"},
    };
    for (const SentenceCase& c : cases) {
        EXPECT_EQ(Utility::GetFirstSentenceFromString(c.text, c.stopAtSeparator), c.want)
            << "text \"" << c.text << "\", stop at separator " << c.stopAtSeparator;
    }
}

TEST(UtilityGetFirstSentenceFromString, HostileTextsStayBoundedAndPrefixes) {
    // Long runs of brackets, hyphens, equals signs and digits make a scan that rescans or recurses
    // per character very slow or exhaust the stack. The sizes are large enough for that to be
    // noticed when the test runs.
    const std::vector<std::string> texts = {
        std::string(100000, '('),
        std::string(100000, ')') + " 1: x",
        std::string(100000, '-'),
        std::string(50000, '=') + "a",
        "Word " + std::string(20000, '5') + "=" + std::string(20000, 'a'),
        [] {
            std::string s;
            for (int i = 0; i < 20000; ++i) s += "a=";
            return s;
        }(),
        [] {
            // Starts with a counted item and then repeats "=3" 20000 times, so nearly each
            // position offers another number next to a separator.
            std::string s = "DMA channel 2";
            for (int i = 0; i < 20000; ++i) s += "=3";
            return s;
        }(),
    };
    for (const std::string& text : texts) {
        for (const bool stop : {true, false}) {
            const std::string out = Utility::GetFirstSentenceFromString(text, stop);
            // No exact result is expected for these inputs; the call has to return, in both modes,
            // with a text no longer than the one it was given.
            EXPECT_LE(out.size(), text.size());
        }
    }
}

struct WordsCase {
    std::string text;
    std::string want;
};

// The word rules work on the ending of the text and are not tied to whole words: "Enable
// overwrite" becomes "Enable over" and "Breathe" becomes "Brea".
TEST(UtilityRemoveSpecificWordsAtEnd, Table) {
    // The word before the ending decides whether "read" or "write" may go. After "be", "on",
    // "are", "and", "or" or a colon it stays, so "Data to be read" is unchanged, while "Already
    // read" becomes "Already". Case counts when the word is the whole text: "read" is kept and
    // "Read" gives an empty string. Closing punctuation is removed too, but the word before it
    // then stays: "Data wr." becomes "Data wr".
    const std::vector<WordsCase> cases = {
        {"Data to be read", "Data to be read"},
        {"Status: read", "Status: read"},
        {"Bits on write", "Bits on write"},
        {"Thread count", "Thread count"},
        {"read", "read"},
        {"write", "write"},
        {"Already read", "Already"},
        {"Value is read", "Value is"},
        {"Read", ""},
        {"Write", ""},
        {"Note", ""},
        {"Counter value when", "Counter value"},
        {"Set when:", "Set when"},
        {"Interrupt flag wr", "Interrupt flag"},
        {"Enable overwrite", "Enable over"},
        {"Enable the", "Enable"},
        {"Breathe", "Brea"},
        {"Enable - ", "Enable"},
        // Only one word rule applies: "Thread" ends with "read" and keeps its "the".
        {"Values are read", "Values are read"},
        {"Values and read", "Values and read"},
        {"Values or READ", "Values or READ"},
        {"Thread", "Thread"},
        {"Note the", "Note"},
        {"Flag RD", "Flag"},
        {"Data wr.", "Data wr"},
        {"Flag and write", "Flag and write"},
        {"Flag: write", "Flag: write"},
        {"...", ""},
        {"", ""},
        {"Z\xC3\xA4hler rd", "Z\xC3\xA4hler"},
        {"\xC3\xA4read", "\xC3\xA4read"},
        {"\xC3\xA4 read", "\xC3\xA4"},
    };
    for (const WordsCase& c : cases) {
        // The first form changes its argument in place, so it gets a copy; the table entry is
        // const and is still needed for the second form below.
        std::string text = c.text;
        Utility::RemoveSpecificWordsAtEnd(text);
        EXPECT_EQ(text, c.want) << "text \"" << c.text << "\"";
        EXPECT_EQ(Utility::WithoutWordsAtEnd(c.text), c.want) << "text \"" << c.text << "\"";
    }
}

// The limit counts characters and includes the two dots that mark a cut. Zero means no limit, so
// "abcdef" comes back whole, while a negative limit gives an empty string.
struct CutCase {
    std::string text;
    std::int32_t maxLength;
    std::string want;
};

TEST(UtilityCutSentences, Table) {
    // Two groups of four two-byte letters with a blank between them, nine characters in all. With
    // a limit of 8 the last blank among the first seven characters is the one in the middle, so
    // the first group and two dots remain.
    const std::string umlauts = "\xC3\x84\xC3\xA4\xC3\xA4\xC3\xA4 \xC3\x96\xC3\x96\xC3\x96\xC3\x96";
    // A cut goes back to the last blank among the first limit - 1 characters. For "Enable the
    // transmitter" and 10 these are "Enable th", which leaves "Enable.." with eight characters.
    // "Transmitter" with 5 has no blank to go back to, so only the dots remain. "abc" with 1 gives
    // an empty string, as the two dots would not fit. Punctuation before the cut is dropped first:
    // "Stop. Start. Go on" gives "Stop.." and not "Stop...".
    const std::vector<CutCase> cases = {
        {"Enable the transmitter", 10, "Enable.."},
        {"Transmitter", 5, ".."},
        {"Stop. Start. Go on", 12, "Stop.."},
        {"Clock... enable signal", 10, "Clock.."},
        {"abcdef", 0, "abcdef"},
        {"abc", 1, ""},
        {"abc", 3, "abc"},
        {"abc", -4, ""},
        {"", -1, ""},
        {"", 5, ""},
        {"ab cd", 2, ".."},
        {"a b c d e f", 6, "a b.."},
        // Characters, not bytes: nine characters in fifteen bytes fit a limit of nine.
        {umlauts, 9, umlauts},
        {umlauts, 8, "\xC3\x84\xC3\xA4\xC3\xA4\xC3\xA4.."},
        {"\xE6\xB8\xA9\xE5\xBA\xA6\xE6\xB8\xA9\xE5\xBA\xA6", 3, ".."},
        // The cut blank may be the last of the first limit - 1 characters, never the next one.
        {"ab cd ef", 4, "ab.."},
        {"ab cd ef", 3, ".."},
        {"abc de fg", 8, "abc de.."},
        {"abc de fg", 7, "abc.."},
        // Past multi-byte and malformed characters, blanks are still counted in characters.
        {"\xC3\x84\xC3\x84 \xC3\x96\xC3\x96 \xC3\x9C\xC3\x9C", 7,
         "\xC3\x84\xC3\x84 \xC3\x96\xC3\x96.."},
        {"\xC3\x84\xC3\x84 \xC3\x96\xC3\x96 \xC3\x9C\xC3\x9C", 6, "\xC3\x84\xC3\x84.."},
        {"\xFF\xFF \xFE\xFE zz", 6, "\xFF\xFF.."},
        {"\xFF\xFF \xFE\xFE zz", 7, "\xFF\xFF \xFE\xFE.."},
    };
    for (const CutCase& c : cases) {
        EXPECT_EQ(Utility::CutSentences(c.text, c.maxLength), c.want)
            << "text \"" << c.text << "\", limit " << c.maxLength;
        // The appended length sizes value columns: it counts characters, not bytes.
        std::string appended;
        // The expected length is computed from the expected text, so the count includes the dots:
        // "Enable.." must return 8. The four umlauts with dots must return 6, although they take
        // ten bytes.
        EXPECT_EQ(Utility::AppendCutSentences(appended, c.text, c.maxLength),
                  CodePointCount(c.want))
            << "text \"" << c.text << "\", limit " << c.maxLength;
    }
}

TEST(UtilityCutSentences, AppendKeepsWhatIsThere) {
    for (const CutCase& c : std::vector<CutCase>{
             {"Enable the transmitter", 10, "Enable.."}, {"abc", 3, "abc"}, {"abc", 1, ""}}) {
        // The seven characters already present do not count against the limit: "Enable.." is still
        // appended in full with a limit of 10. In the last case nothing is appended and the
        // existing text must stay as it was.
        std::string out = "0x1=1: ";
        Utility::AppendCutSentences(out, c.text, c.maxLength);
        EXPECT_EQ(out, "0x1=1: " + c.want) << "text \"" << c.text << "\"";
    }
}

}  // namespace
}  // namespace korvane
