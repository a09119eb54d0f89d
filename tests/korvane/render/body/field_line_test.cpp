/*
 * Writes single fields through a DoubleStreamWriter and compares the text that arrives in each of
 * its two streams. The cases set the compiled value texts by hand, so Field::Write is tested
 * without running CompileFields first. Together they show how the command is chosen from the
 * field's width, access and value texts, and how names and texts are brought into a form that fits
 * one line. The two streams have different indentation, and special access adds a marker line to
 * the PH text alone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "korvane/double_stream_writer.hpp"
#include "korvane/render/body/body_builder.hpp"

namespace korvane::test {
namespace {

using Texts = std::vector<std::string>;

struct FieldCase {
    const char* name;
    // Called inside the test, so the fields are built when their case runs and not while the
    // static table is set up.
    std::function<Field()> make;
    // Joined to the command's name, as in "bitfld.long". It has to agree with registerSize, since
    // each case gives the two separately.
    std::string postfix;
    // In bytes. A mask that needs as many bytes as the register gets no size of its own: nine bits
    // need two bytes, so in a two-byte register the command is plain "hexmask.word", while two
    // bytes of a four-byte register give "hexmask.long.word".
    std::uint32_t registerSize;
    std::string per;  // the peripheral file's line, at indentation 8
    std::string ph;   // the PH file's text, at indentation 4
};

// Puts the texts where CompileFields would leave them. A field that does not pass through here has
// none and is written as a mask.
Field Compiled(Field field, std::optional<Texts> texts) {
    field.mValuesCompiled = std::move(texts);
    return field;
}

// The "?" stands before a named text and is therefore written as it is; only unnamed texts at the
// end are shortened.
const Texts kModeTexts{"OFF: Disabled", "RUN: Running", "?", "TEST: Test mode"};

// Replaces the "Normal" and "Other" access that MakeField sets. Leaving out the last argument
// clears the modified write values.
Field WithAccess(Field field, const char* access, const char* rgAccess = "Other",
                 std::optional<std::string> modified = std::nullopt) {
    field.setMAccess(access);
    field.setMRGAccess(rgAccess);
    field.setMModifiedWriteValues(std::move(modified));
    return field;
}

const FieldCase kFieldCases[] = {
    {"OneBit",
     [] {
         // A single bit is written as one position, "0.", without the "--" and upper end that
         // wider fields have.
         return Compiled(MakeField("EN", 0, 0, "Enable"), Texts{"0", "1"});
     },
     ".long", 4, "        bitfld.long 0x00 0. \"EN,Enable\" \"0,1\"\n",
     "    bitfld.long 0x00 0. \"EN,Enable\" \"0,1\"\n"},
    {"NamedValues", [] { return Compiled(MakeField("MODE", 2, 1, "Mode select"), kModeTexts); },
     ".long", 4,
     "        bitfld.long 0x00 1.--2. \"MODE,Mode select\" \"OFF: Disabled,RUN: Running,?,TEST: "
     "Test mode\"\n",
     "    bitfld.long 0x00 1.--2. \"MODE,Mode select\" \"OFF: Disabled,RUN: Running,?,TEST: "
     "Test mode\"\n"},
    {"ReadOnlyGroup",
     [] {
         // The read-only mark is in the second kind of access while the first stays "Normal", and
         // that is enough to turn bitfld into rbitfld.
         return Compiled(WithAccess(MakeField("MODE", 2, 1, "Mode select"), "Normal", "Read_Only"),
                         kModeTexts);
     },
     ".long", 4,
     "        rbitfld.long 0x00 1.--2. \"MODE,Mode select\" \"OFF: Disabled,RUN: Running,?,TEST: "
     "Test mode\"\n",
     "    rbitfld.long 0x00 1.--2. \"MODE,Mode select\" \"OFF: Disabled,RUN: Running,?,TEST: "
     "Test mode\"\n"},
    {"OneToClear",
     [] {
         // Read-only access alone would give rbitfld; "oneToClear" takes precedence and makes it
         // an event field.
         return Compiled(WithAccess(MakeField("IF", 3, 3, "Interrupt flag"), "Normal", "Read_Only",
                                    "oneToClear"),
                         Texts{"0", "1"});
     },
     ".long", 4, "        eventfld.long 0x00 3. \"IF,Interrupt flag\" \"0,1\"\n",
     "    eventfld.long 0x00 3. \"IF,Interrupt flag\" \"0,1\"\n"},
    {"EventFieldKeepsWholeLongName",
     [] {
         // Here the access itself asks for an event field, without modified write values. The long
         // name keeps its second sentence.
         return Compiled(WithAccess(MakeField("EV", 4, 4, "Event. Set by hardware"), "RW_EventFld"),
                         Texts{"0", "1"});
     },
     ".long", 4, "        eventfld.long 0x00 4. \"EV,Event. Set by hardware\" \"0,1\"\n",
     "    eventfld.long 0x00 4. \"EV,Event. Set by hardware\" \"0,1\"\n"},
    {"WideEventFieldIsABitField",
     [] {
         // The same access on two bits falls back to bitfld, with all four value texts.
         return Compiled(WithAccess(MakeField("EV", 5, 4, "Events"), "RW_EventFld"),
                         Texts{"0", "1", "2", "3"});
     },
     ".long", 4, "        bitfld.long 0x00 4.--5. \"EV,Events\" \"0,1,2,3\"\n",
     "    bitfld.long 0x00 4.--5. \"EV,Events\" \"0,1,2,3\"\n"},
    {"StatesOfAWideField",
     [] {
         // Eight bits have 256 values but only two texts, so position cannot tell which value a
         // text belongs to. Each text carries its value in front, and the command is abitfld.
         return Compiled(MakeField("PSC", 15, 8, "Prescaler"),
                         Texts{"0x01=1: Div2", "0x02=2: Div4"});
     },
     ".long", 4,
     "        abitfld.long 0x00 8.--15. \"PSC,Prescaler\" \"0x01=1: Div2,0x02=2: Div4\"\n",
     "    abitfld.long 0x00 8.--15. \"PSC,Prescaler\" \"0x01=1: Div2,0x02=2: Div4\"\n"},
    {"MaskOfTwoBytes", [] { return MakeField("DATA", 31, 16, "Data"); }, ".long", 4,
     "        hexmask.long.word 0x00 16.--31. 1. \"DATA,Data\"\n",
     "    hexmask.long.word 0x00 16.--31. 1. \"DATA,Data\"\n"},
    {"MaskOfOneByte", [] { return MakeField("DATA", 15, 8, "Data byte"); }, ".long", 4,
     "        hexmask.long.byte 0x00 8.--15. 1. \"DATA,Data byte\"\n",
     "    hexmask.long.byte 0x00 8.--15. 1. \"DATA,Data byte\"\n"},
    {"MaskOfTheWholeRegister", [] { return MakeField("VAL", 31, 0, "Value"); }, ".long", 4,
     "        hexmask.long 0x00 0.--31. 1. \"VAL,Value\"\n",
     "    hexmask.long 0x00 0.--31. 1. \"VAL,Value\"\n"},
    {"NineBitsOfAWordAreTheWholeWidth", [] { return MakeField("V", 8, 0, "Value"); }, ".word", 2,
     "        hexmask.word 0x00 0.--8. 1. \"V,Value\"\n",
     "    hexmask.word 0x00 0.--8. 1. \"V,Value\"\n"},
    {"ThreeBytesOfALong", [] { return MakeField("V", 23, 0, "Value"); }, ".long", 4,
     "        hexmask.long.tbyte 0x00 0.--23. 1. \"V,Value\"\n",
     "    hexmask.long.tbyte 0x00 0.--23. 1. \"V,Value\"\n"},
    {"FiveBytesOfAQuad", [] { return MakeField("V", 39, 0, "Value"); }, ".quad", 8,
     "        hexmask.quad.quad 0x00 0.--39. 1. \"V,Value\"\n",
     "    hexmask.quad.quad 0x00 0.--39. 1. \"V,Value\"\n"},
    {"FlagOfAByteRegister",
     [] {
         return Compiled(MakeField("F", 7, 7, "Flag"), Texts{"0", "1"});
     },
     ".byte", 1, "        bitfld.byte 0x00 7. \"F,Flag\" \"0,1\"\n",
     "    bitfld.byte 0x00 7. \"F,Flag\" \"0,1\"\n"},
    {"EmptyValueTexts",
     [] {
         // Empty texts still count: two of them leave just the comma between them.
         return Compiled(MakeField("EN", 0, 0, "Enable"), Texts{"", ""});
     },
     ".long", 4, "        bitfld.long 0x00 0. \"EN,Enable\" \",\"\n",
     "    bitfld.long 0x00 0. \"EN,Enable\" \",\"\n"},
    {"NoLongName",
     [] {
         // The comma after the short name is written even when no long name follows.
         return Compiled(MakeField("EN", 0, 0), Texts{"0", "1"});
     },
     ".long", 4, "        bitfld.long 0x00 0. \"EN,\" \"0,1\"\n",
     "    bitfld.long 0x00 0. \"EN,\" \"0,1\"\n"},
    {"UnnamedTailIsShortened",
     [] {
         // The two unnamed texts at the end become a single "?...", so four values are written as
         // three items.
         return Compiled(MakeField("M", 1, 0, "Mode"), Texts{"Off", "On", "?", "?"});
     },
     ".long", 4, "        bitfld.long 0x00 0.--1. \"M,Mode\" \"Off,On,?...\"\n",
     "    bitfld.long 0x00 0.--1. \"M,Mode\" \"Off,On,?...\"\n"},
    {"WriteSpecialMarkerInPhOnly",
     [] {
         // The marker line starts in the first column, as the indentation applies only to the
         // field's own line.
         return Compiled(WithAccess(MakeField("EN", 0, 0, "Enable"), "W_Special"), Texts{"0", "1"});
     },
     ".long", 4, "        bitfld.long 0x00 0. \"EN,Enable\" \"0,1\"\n",
     "//! W_Special\n    bitfld.long 0x00 0. \"EN,Enable\" \"0,1\"\n"},
    {"ReadWriteSpecialMarkerInPhOnly",
     [] { return WithAccess(MakeField("D", 31, 8, "Data"), "RW_Special"); }, ".long", 4,
     "        hexmask.long.tbyte 0x00 8.--31. 1. \"D,Data\"\n",
     "//! RW_Special\n    hexmask.long.tbyte 0x00 8.--31. 1. \"D,Data\"\n"},
    {"NonAsciiBecomesOneQuestionMarkPerCharacter",
     [] {
         // The two characters after "Gr" take two bytes each but give one question mark each. The
         // literal is split before the final "e" because that letter is also a hexadecimal digit
         // and would be read as part of the escape before it.
         return Compiled(MakeField("EN", 0, 0,
                                   "Gr\xC3\xBC\xC3\x9F"
                                   "e"),
                         Texts{"0", "1"});
     },
     ".long", 4, "        bitfld.long 0x00 0. \"EN,Gr??e\" \"0,1\"\n",
     "    bitfld.long 0x00 0. \"EN,Gr??e\" \"0,1\"\n"},
    // A tab or line break in any value text keeps the values on the field's one line, and the
    // unnamed tail is still shortened after the rewrite.
    {"ValueTextsWithTabsAndLineBreaks",
     [] {
         // The tab becomes four spaces.
         return Compiled(MakeField("M", 1, 0, "Mode"), Texts{"Off", "On\tnow", "?", "?"});
     },
     ".long", 4, "        bitfld.long 0x00 0.--1. \"M,Mode\" \"Off,On    now,?...\"\n",
     "    bitfld.long 0x00 0.--1. \"M,Mode\" \"Off,On    now,?...\"\n"},
    {"ValueTextWithALineBreakLast",
     [] {
         // The carriage return and line feed become two spaces. The text is the last one, so the
         // rewrite has to reach the end of the list.
         return Compiled(MakeField("EN", 0, 0, "Enable"), Texts{"Off", "On\r\nnow"});
     },
     ".long", 4, "        bitfld.long 0x00 0. \"EN,Enable\" \"Off,On  now\"\n",
     "    bitfld.long 0x00 0. \"EN,Enable\" \"Off,On  now\"\n"},
};

// Named by what it is, not by its bytes, so that a failure reads the same in every build.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class FieldLine : public testing::TestWithParam<FieldCase> {};

TEST_P(FieldLine, WritesTheLineToBothStreams) {
    const FieldCase& c = GetParam();
    std::ostringstream per;
    std::ostringstream ph;
    // The writer is given pointers to the streams, which are declared before it and so outlive it.
    DoubleStreamWriter wr(&per, &ph);
    // Different depths make a mix-up of the two streams visible even where the lines are otherwise
    // equal.
    wr.setPerIndent(8);
    wr.setPhIndent(4);
    const Field field = c.make();
    field.Write(QuarlinXMLCompilationSettings{}, wr, c.postfix, c.registerSize);
    EXPECT_EQ(per.str(), c.per);
    EXPECT_EQ(ph.str(), c.ph);
}

// The case name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Lines, FieldLine, testing::ValuesIn(kFieldCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane::test
