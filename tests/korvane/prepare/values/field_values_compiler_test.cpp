/*
 * Runs CompileFields on fields built in memory and compares what it leaves in them: the compiled
 * value texts, the width that goes with them and the value list. Small helpers build the input and
 * turn the value list back into plain pairs, and one large table sets each field and its settings
 * against the expected result. Further tests cover several fields in one register, ranges that
 * must be refused, and the conversion of numbers to binary digits. A change to the rules for
 * shortening, numbering or widths has to be followed through the table.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "korvane/exception.hpp"
#include "korvane/register_fields.hpp"
#include "korvane/settings.hpp"
#include "support/expect_message.hpp"

namespace korvane {
namespace {

using Settings = QuarlinXMLCompilationSettings;
using Format = Settings::BitFieldValuesFormat;
using Texts = std::optional<std::vector<std::string>>;
using Entries = std::vector<std::pair<std::uint32_t, std::string>>;

// The range reads "upper:lower", so "5:4" is a field of two bits. An absent list and an empty one
// are different inputs: std::nullopt leaves Values unset, while Entries{} makes a list without
// items, and the table has cases for both.
Field MakeField(const std::string& range, std::optional<std::string> longName,
                std::optional<Entries> entries) {
    Field field;
    field.ShortName = "F";
    field.setRange(range);
    field.setLongName(std::move(longName));
    if (entries) {
        field.Values.emplace();
        for (const auto& [value, description] : *entries) {
            FieldValuesEntry entry;
            entry.mValue = value;
            entry.setDescription(description);
            field.Values->Items.push_back(entry);
        }
    }
    return field;
}

// An absent list stays std::nullopt instead of turning into an empty one, so a case can tell
// whether CompileFields created, kept or dropped the list.
std::optional<Entries> EntriesOf(const Field& field) {
    if (!field.Values) return std::nullopt;
    Entries out;
    for (const FieldValuesEntry& entry : field.Values->Items) {
        // The marker keeps an entry without a description apart from one whose description is
        // empty.
        out.emplace_back(entry.mValue, entry.mDescription.value_or("<absent>"));
    }
    return out;
}

// The flags after the format are easily swapped: With(Format::Decimal, true) expects bare numbers
// even where names exist, while With(Format::Decimal, false, true) turns on the leave-empty
// setting. Extraction is on unless the last argument turns it off.
Settings With(Format format, bool dontUseNames = false, bool leaveEmpty = false,
              bool extract = true) {
    Settings s;
    s.bitfieldValuesFormat = format;
    s.DontUseFieldsValuesName = dontUseNames;
    // With this set, a field without names gets empty texts, yet a gap in a named list is still
    // shown as "?", whichever of the three notations is chosen.
    s.leaveEmptyValuesInteadOfDefaultInBitFields = leaveEmpty;
    s.extractStatesFromDescriptions = extract;
    return s;
}

// Numbers(4) gives "0", "1", "2", "3". A field of n bits has 2^n values, so the six-bit case asks
// for 64 texts, the longest of them two characters.
std::vector<std::string> Numbers(int count) {
    std::vector<std::string> out;
    for (int v = 0; v < count; ++v) out.push_back(std::to_string(v));
    return out;
}

struct CompileCase {
    const char* name;
    Field field;
    Settings settings;
    // Absent where the field is to be shown as a mask, which has no value texts.
    Texts texts;
    // What this measures depends on the kind of field. With one text per value it is the longest
    // text in characters, 15 for "TEST: Test mode". For a mask it is the hexadecimal digits of the
    // storage size: 12 bits take two bytes, hence 4, and 33 bits go up to eight bytes, hence 16.
    // For the states of a wide field it is the length of the value before the equals sign, so
    // "0x01" gives 4.
    std::int32_t width;
    // A list that is kept ends up in ascending order of value, and equal values keep their order:
    // 1 A, 1 B, 0 Zero becomes 0 Zero, 1 A, 1 B.
    std::optional<Entries> entriesAfter;  // the value list the field is left with
};

// Value 2 has no entry, so each case built on this list also shows what fills a gap.
const Entries kExampleEntries = {{0, "OFF: Disabled"}, {1, "RUN: Running"}, {3, "TEST: Test mode"}};
// A text's position is its value: the one for 3 stands fourth, and the gap at 2 must hold a place
// or the last text would move down to 2.
const std::vector<std::string> kExampleTexts = {"OFF: Disabled", "RUN: Running", "?",
                                                "TEST: Test mode"};

// The first text has a colon and then a full stop, so it is cut to "OFF: Disabled". The second has
// neither and is 65 characters long: it is cut after "of", the last whole word within 50
// characters, and 47 characters plus ".." make the expected width of 49. The entries themselves
// keep their full descriptions.
const Entries kLongEntries = {
    {0, "OFF: Disabled. The block sleeps"},
    {1, "An enabled block runs at the full clock rate of its bus interface"}};
// The first text is six characters in seven bytes and the second one character in three, so a
// width counted in bytes would give 7 instead of 6.
const Entries kNonAsciiEntries = {{0, "Z\xC3\xA4hler"}, {1, "\xE6\xB8\xA9"}};

std::vector<CompileCase> Cases() {
    const Field example = MakeField("5:4", "Mode", kExampleEntries);
    // Two states in the description and no value list: the states become entries, and the values 2
    // and 3, which the text does not mention, become "?" entries.
    const Field offOn = MakeField("1:0", "Enable 0: Off 1: On", std::nullopt);
    const Field bit = MakeField("3:3", std::nullopt, std::nullopt);
    // The same kind of description on eight bits. Here only the states found get a text, each led
    // by its value, and no value list is created.
    const Field byteStates = MakeField("7:0", "Mode 1: Enabled 2: Disabled", std::nullopt);
    // In hexadecimal the gap shows its own number, where decimal shows a question mark.
    const std::vector<std::string> exampleHex = {"OFF: Disabled", "RUN: Running", "0x2",
                                                 "TEST: Test mode"};
    // Binary also shows the number, with as many digits as the field has bits.
    const std::vector<std::string> exampleBin = {"OFF: Disabled", "RUN: Running", "10",
                                                 "TEST: Test mode"};
    // Up to six bits there is one text for each value. From seven bits on a field becomes a mask,
    // even when it has a value list, unless its description yields states. Those come out in
    // ascending order whatever their order in the description: the 40-bit case names 0x8000000001
    // first and expects 0 first.
    return {
        // The worked example of a 2-bit field with three named values.
        {"ListDecimal", example, With(Format::Decimal), kExampleTexts, 15, kExampleEntries},
        {"ListHexadecimal", example, With(Format::Hexadecimal), exampleHex, 15, kExampleEntries},
        {"ListBinary", example, With(Format::Binary), exampleBin, 15, kExampleEntries},
        {"ListDecimalNumbers", example, With(Format::Decimal, true),
         std::vector<std::string>{"0", "1", "?", "3"}, 1, kExampleEntries},
        {"ListHexadecimalNumbers", example, With(Format::Hexadecimal, true),
         std::vector<std::string>{"0x0", "0x1", "0x2", "0x3"}, 3, kExampleEntries},
        {"ListBinaryNumbers", example, With(Format::Binary, true),
         std::vector<std::string>{"00", "01", "10", "11"}, 2, kExampleEntries},
        {"ListLeaveEmptyDecimal", example, With(Format::Decimal, false, true), kExampleTexts, 15,
         kExampleEntries},
        {"ListLeaveEmptyHexadecimal", example, With(Format::Hexadecimal, false, true),
         kExampleTexts, 15, kExampleEntries},
        {"ListLeaveEmptyBinary", example, With(Format::Binary, false, true), kExampleTexts, 15,
         kExampleEntries},
        // States read from the description fill the value list for good.
        {"StatesDecimal", offOn, With(Format::Decimal),
         std::vector<std::string>{"0: Off", "1: On", "?", "?"}, 6,
         Entries{{0, "0: Off"}, {1, "1: On"}, {2, "?"}, {3, "?"}}},
        {"StatesHexadecimal", offOn, With(Format::Hexadecimal),
         std::vector<std::string>{"0x0: Off", "0x1: On", "?", "?"}, 8,
         Entries{{0, "0x0: Off"}, {1, "0x1: On"}, {2, "?"}, {3, "?"}}},
        {"StatesDecimalNumbers", offOn, With(Format::Decimal, true), Numbers(4), 1,
         Entries{{0, "0: Off"}, {1, "1: On"}, {2, "?"}, {3, "?"}}},
        {"StatesNotExtracted", offOn, With(Format::Decimal, false, false, false), Numbers(4), 1,
         std::nullopt},
        {"StatesDollarDropped", MakeField("0:0", "Mode 0: Co$t 1: Fr$e", std::nullopt),
         With(Format::Decimal), std::vector<std::string>{"0: Cot", "1: Fre"}, 6,
         Entries{{0, "0: Cot"}, {1, "1: Fre"}}},
        {"SingleStateIgnored", MakeField("0:0", "Speed 1: slow 2: fast", std::nullopt),
         With(Format::Decimal), Numbers(2), 1, std::nullopt},
        {"ValueListWinsOverDescription",
         MakeField("0:0", "Enable 0: off 1: on", Entries{{1, "Yes"}}), With(Format::Decimal),
         std::vector<std::string>{"?", "Yes"}, 3, Entries{{1, "Yes"}}},
        {"EmptyValueListReadsTheDescription", MakeField("0:0", "Enable 0: off 1: on", Entries{}),
         With(Format::Decimal), std::vector<std::string>{"0: off", "1: on"}, 6,
         Entries{{0, "0: off"}, {1, "1: on"}}},
        // Fields without values.
        {"BitDecimal", bit, With(Format::Decimal), Numbers(2), 1, std::nullopt},
        {"BitHexadecimal", bit, With(Format::Hexadecimal), std::vector<std::string>{"0x0", "0x1"},
         3, std::nullopt},
        {"BitBinary", bit, With(Format::Binary), Numbers(2), 1, std::nullopt},
        {"BitLeaveEmpty", bit, With(Format::Hexadecimal, false, true),
         std::vector<std::string>{"", ""}, 0, std::nullopt},
        {"ThreeBits", MakeField("2:0", std::nullopt, std::nullopt), With(Format::Decimal),
         Numbers(8), 1, std::nullopt},
        {"SixBits", MakeField("10:5", std::nullopt, std::nullopt), With(Format::Decimal),
         Numbers(64), 2, std::nullopt},
        {"ThreeBitsBinary", MakeField("2:0", std::nullopt, std::nullopt), With(Format::Binary),
         std::vector<std::string>{"000", "001", "010", "011", "100", "101", "110", "111"}, 3,
         std::nullopt},
        // Wider fields: a mask sized by bytes, or one text per state.
        {"SevenBitsWithList", MakeField("6:0", std::nullopt, Entries{{1, "One"}}),
         With(Format::Decimal), std::nullopt, 2, Entries{{1, "One"}}},
        {"ByteMask", MakeField("7:0", "Data", std::nullopt), With(Format::Decimal), std::nullopt, 2,
         std::nullopt},
        {"TwelveBitMask", MakeField("11:0", std::nullopt, std::nullopt), With(Format::Decimal),
         std::nullopt, 4, std::nullopt},
        {"ThreeByteMask", MakeField("19:0", std::nullopt, std::nullopt), With(Format::Decimal),
         std::nullopt, 6, std::nullopt},
        {"WordMask", MakeField("31:0", std::nullopt, std::nullopt), With(Format::Decimal),
         std::nullopt, 8, std::nullopt},
        {"FiveByteMask", MakeField("32:0", std::nullopt, std::nullopt), With(Format::Decimal),
         std::nullopt, 16, std::nullopt},
        {"SixtyFourBitMask", MakeField("63:0", std::nullopt, std::nullopt), With(Format::Binary),
         std::nullopt, 16, std::nullopt},
        {"ByteStatesDecimal", byteStates, With(Format::Decimal),
         std::vector<std::string>{"0x01=1: Enabled", "0x02=2: Disabled"}, 4, std::nullopt},
        {"ByteStatesHexadecimal", byteStates, With(Format::Hexadecimal),
         std::vector<std::string>{"0x01=0x01: Enabled", "0x02=0x02: Disabled"}, 4, std::nullopt},
        {"ByteStatesBinary", byteStates, With(Format::Binary),
         std::vector<std::string>{"0x01=00000001: Enabled", "0x02=00000010: Disabled"}, 4,
         std::nullopt},
        {"WideStatesDropTheValueList", MakeField("7:0", "Mode 1: Enabled 2: Disabled", Entries{}),
         With(Format::Decimal), std::vector<std::string>{"0x01=1: Enabled", "0x02=2: Disabled"}, 4,
         std::nullopt},
        {"WideStateTextShortenedToTheRoomLeft",
         MakeField("15:0", "Mode 1: Enabled 2: Disabled because the clock is stopped",
                   std::nullopt),
         With(Format::Decimal),
         // Cut to three times the other texts' length when read, then its ".." is dropped as the
         // end of a sentence.
         std::vector<std::string>{"0x0001=1: Enabled", "0x0002=2: Disabled because"}, 6,
         std::nullopt},
        // All 64 bits of wide values, in every notation.
        {"SixtyFourBitStates",
         MakeField("63:0", "Key 0x0: none 0xFFFFFFFFFFFFFFFE: all", std::nullopt),
         With(Format::Decimal),
         std::vector<std::string>{"0x0000000000000000=0: none",
                                  "0xFFFFFFFFFFFFFFFE=18446744073709551614: all"},
         18, std::nullopt},
        {"FortyBitBinaryStates", MakeField("39:0", "Key 0x8000000001: top 0x0: none", std::nullopt),
         With(Format::Binary),
         // Mend: the prefix does not take the texts' room; they are cut by the rules alone.
         std::vector<std::string>{"0x0000000000=0000000000000000000000000000000000000000: none",
                                  "0x8000000001=1000000000000000000000000000000000000001: top"},
         12, std::nullopt},
        // Duplicate values: the first entry in document order wins.
        {"DuplicateValuesFirstWins",
         MakeField("1:0", std::nullopt, Entries{{1, "A"}, {1, "B"}, {0, "Zero"}}),
         With(Format::Decimal), std::vector<std::string>{"Zero", "A", "?", "?"}, 4,
         Entries{{0, "Zero"}, {1, "A"}, {1, "B"}}},
        // Entries beyond the field's values are not shown.
        {"ValueBeyondTheWidth", MakeField("0:0", std::nullopt, Entries{{5, "Far away"}, {1, "On"}}),
         With(Format::Decimal), std::vector<std::string>{"?", "On"}, 2,
         Entries{{1, "On"}, {5, "Far away"}}},
        // Descriptions are cut to their first sentence after a colon, and to 50 characters.
        {"DescriptionCut", MakeField("0:0", std::nullopt, kLongEntries), With(Format::Decimal),
         std::vector<std::string>{"OFF: Disabled",
                                  "An enabled block runs at the full clock rate of.."},
         49, kLongEntries},
        {"NonAsciiWidthCountsCharacters", MakeField("0:0", std::nullopt, kNonAsciiEntries),
         With(Format::Decimal), std::vector<std::string>{"Z\xC3\xA4hler", "\xE6\xB8\xA9"}, 6,
         kNonAsciiEntries},
    };
}

TEST(CompileFields, Table) {
    // The vector returned by Cases() lives until the loop ends, so the references into it stay
    // valid.
    for (CompileCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        RegisterFields fields;
        // The register gets a copy, so the case keeps its field as it was given.
        fields.Items.push_back(c.field);
        fields.CompileFields(c.settings);
        // This reference is read again after the second run, which holds only while no item is
        // added to or removed from the register.
        const Field& field = fields.Items.front();
        EXPECT_EQ(field.mValuesCompiled, c.texts);
        EXPECT_EQ(field.mValuesMaxWidth, c.width);
        EXPECT_EQ(EntriesOf(field), c.entriesAfter);
        // A second run gives the same result.
        fields.CompileFields(c.settings);
        // The second run can start from other input than the first: states read from a narrow
        // field's description are now entries of its value list. They must be taken as they stand,
        // so "0: Off" may not turn into "0: 0: Off".
        EXPECT_EQ(field.mValuesCompiled, c.texts);
        EXPECT_EQ(field.mValuesMaxWidth, c.width);
    }
}

// Both fields start with results that cannot be right, which shows that CompileFields replaces old
// results and does not carry a width or texts from one field to the next.
TEST(CompileFields, EveryFieldOfTheRegisterIndependently) {
    RegisterFields fields;
    fields.Items.push_back(MakeField("0:0", std::nullopt, std::nullopt));
    fields.Items.push_back(MakeField("15:8", std::nullopt, std::nullopt));
    // The width must come down to 1; a maximum that started from the old value would stay at 99.
    fields.Items.front().mValuesMaxWidth = 99;
    // Eight bits without states make a mask, so these texts have to be removed, not just left
    // alone.
    fields.Items.back().mValuesCompiled = std::vector<std::string>{"stale"};
    fields.CompileFields(Settings());
    EXPECT_EQ(fields.Items[0].mValuesCompiled, Texts(Numbers(2)));
    EXPECT_EQ(fields.Items[0].mValuesMaxWidth, 1);
    EXPECT_EQ(fields.Items[1].mValuesCompiled, std::nullopt);
    EXPECT_EQ(fields.Items[1].mValuesMaxWidth, 2);
}

struct BrokenCase {
    std::string range;
    std::string message;
};

TEST(CompileFields, BrokenRangesAreRefused) {
    // Both kinds of fault are tried at the ends of the 16-bit range as well. In 16-bit arithmetic
    // 0 - 65535 + 1 wraps to 2 and would pass for a two-bit field, and 65535 - 0 + 1 wraps to 0.
    // The range 64:0 has 65 bits, the first width that is too large.
    const std::vector<BrokenCase> cases = {
        {"3:5", "Field 'F' has upper range value smaller than lower range value"},
        {"0:65535", "Field 'F' has upper range value smaller than lower range value"},
        {"64:0", "Field 'F' is wider than 64 bits (range 64:0)"},
        {"65535:0", "Field 'F' is wider than 64 bits (range 65535:0)"},
    };
    for (const BrokenCase& c : cases) {
        RegisterFields fields;
        // The field is built outside the expectation, so setRange has to accept such a range and
        // the exception has to come from CompileFields.
        fields.Items.push_back(MakeField(c.range, std::nullopt, std::nullopt));
        EXPECT_THROW_MSG(fields.CompileFields(Settings()), QuarlinXMLException, c.message)
            << c.range;
    }
}

// For a width above zero the wanted text has exactly that many digits, leading zeros included.
struct BinaryCase {
    std::int64_t input;
    std::int32_t width;
    std::string want;
};

TEST(ConvertIntToBinaryString, Table) {
    // Only the lowest bits that fit the width are written, highest first: 6 is 110, so two digits
    // give "10". Bit 40 lies outside 33 digits and leaves only zeros. Negative input is taken by
    // its two's complement bits, so -1 is all ones and INT64_MIN a single one at the top. A width
    // of zero or less gives an empty text.
    const std::vector<BinaryCase> cases = {
        {5, 4, "0101"},
        {2, 2, "10"},
        {6, 2, "10"},
        {-1, 3, "111"},
        {7, 0, ""},
        {7, -3, ""},
        {0, 1, "0"},
        {(std::int64_t{1} << 40) + 1, 41, "1" + std::string(39, '0') + "1"},
        {std::int64_t{1} << 40, 33, std::string(33, '0')},
        {-1, 64, std::string(64, '1')},
        {1, 64, std::string(63, '0') + "1"},
        {INT64_MIN, 64, "1" + std::string(63, '0')},
    };
    for (const BinaryCase& c : cases) {
        EXPECT_EQ(RegisterFields::ConvertIntToBinaryString(c.input, c.width), c.want)
            << c.input << ", " << c.width;
    }
    // 64 digits are the most the function gives; one more is an error and not a longer text with
    // padding.
    EXPECT_THROW_MSG(RegisterFields::ConvertIntToBinaryString(1, 65), QuarlinXMLException,
                     "Binary value wider than 64 bits: 65");
}

}  // namespace
}  // namespace korvane
