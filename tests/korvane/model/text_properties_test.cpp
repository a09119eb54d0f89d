/*
 * Pins down how property texts are parsed when set and what they look like when read back. Two
 * tables drive parameterized tests: one lists inputs with their normalized form, the other lists
 * inputs that must be refused with a given message. Both use the same small adapter functions,
 * which set a text on a new object and return what its getter gives. The plain tests after them
 * cover character replacement in names and descriptions, and the access texts that are kept as
 * written while also selecting an enum value.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "korvane/exception.hpp"
#include "korvane/module.hpp"
#include "korvane/sub_system.hpp"
#include "support/expect_message.hpp"

namespace korvane {
namespace {

struct RoundTrip {
    std::string name;
    // The view passed in refers to the case's own input string, which outlives the call.
    std::function<std::string(std::string_view)> setThenGet;
    std::string input;
    std::string expected;
};

// Each call uses a new object, so no value from an earlier case can hide a setter that did
// nothing.
std::string SliceOffset(std::string_view t) {
    SubModuleContainer s;
    s.setOffset(t);
    return s.offset();
}
std::string RegisterOffset(std::string_view t) {
    Register r;
    r.setOffset(t);
    return r.offset();
}
std::string SliceSize(std::string_view t) {
    SubModuleContainer s;
    s.setSize(t);
    return s.size();
}
std::string SliceAccess(std::string_view t) {
    SubModuleContainer s;
    s.setAccess(t);
    return s.access();
}
std::string Range(std::string_view t) {
    Field f;
    f.setRange(t);
    return f.range();
}
std::string EntryValue(std::string_view t) {
    FieldValuesEntry e;
    e.setValue(t);
    return e.Value();
}

// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter; without
// it, a failure would show the raw bytes of the struct.
void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }

class TextRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(TextRoundTrip, ReadsBackAsExpected) {
    const RoundTrip& c = GetParam();
    EXPECT_EQ(c.setThenGet(c.input), c.expected);
}

// Offsets come back in upper-case hex without leading zeros or blanks, so "0x 1c " reads as 0x1C;
// sizes come back in plain decimal. A range is the first pair of digit runs joined by a colon
// anywhere in the text: in ":1 a:2 3: 15:8" the first three colons lack digits on one side, so
// 15:8 is taken, and "12:34:56" gives 12:34. The largest accepted numbers are 65535 for a range
// bound and 4294967295 for a size or value. The case name becomes part of the test name, so it
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Properties, TextRoundTrip,
    testing::Values(RoundTrip{"OffsetDropsLeadingZeros", SliceOffset, "0x00FF", "0xFF"},
                    RoundTrip{"OffsetZero", SliceOffset, "0x0", "0x0"},
                    RoundTrip{"OffsetUpperCase", RegisterOffset, "0xabcdef", "0xABCDEF"},
                    RoundTrip{"OffsetBlanksAround", RegisterOffset, "0x 1c ", "0x1C"},
                    RoundTrip{"OffsetFull64Bits", RegisterOffset, "0xFFFFFFFFFFFFFFFF",
                              "0xFFFFFFFFFFFFFFFF"},
                    RoundTrip{"SizeDecimal", SliceSize, "0032", "32"},
                    RoundTrip{"SizeMax32Bits", SliceSize, "4294967295", "4294967295"},
                    RoundTrip{"AccessHidden", SliceAccess, "hidden", "hidden"},
                    RoundTrip{"AccessReadOnly", SliceAccess, "read-only", "read-only"},
                    RoundTrip{"AccessWriteOnly", SliceAccess, "write-only", "write-only"},
                    RoundTrip{"AccessReadWrite", SliceAccess, "read-write", "read-write"},
                    RoundTrip{"RangeWide", Range, "31:0", "31:0"},
                    RoundTrip{"RangeLeadingZero", Range, "07:3", "7:3"},
                    RoundTrip{"RangeFirstMatchInText", Range, "bits 12:4 and 3:0", "12:4"},
                    RoundTrip{"RangeMax", Range, "65535:65535", "65535:65535"},
                    RoundTrip{"RangeAfterLoneColons", Range, ":1 a:2 3: 15:8", "15:8"},
                    RoundTrip{"RangeDigitRunsWhole", Range, "x123:45y", "123:45"},
                    RoundTrip{"RangeOfThreeParts", Range, "12:34:56", "12:34"},
                    RoundTrip{"ValueMax", EntryValue, "4294967295", "4294967295"}),
    [](const testing::TestParamInfo<RoundTrip>& info) { return info.param.name; });

struct Refused {
    std::string name;
    // A std::function returning void discards the result, which lets the adapters of the first
    // table be reused here.
    std::function<void(std::string_view)> set;
    std::string input;
    std::string message;
};

void PrintTo(const Refused& c, std::ostream* os) { *os << c.name; }

class TextRefused : public testing::TestWithParam<Refused> {};

TEST_P(TextRefused, ThrowsItsMessage) {
    const Refused& c = GetParam();
    EXPECT_THROW_MSG(c.set(c.input), QuarlinXMLException, c.message);
}

// The numeric limits are tested one step too far: 65536 for 16 bits, 4294967296 for 32 bits and
// 0x10000000000000000 for 64 bits. None of them may wrap round to a small number. The message
// quotes the input exactly as given, including an empty one, and access texts are matched with
// their case.
INSTANTIATE_TEST_SUITE_P(
    Properties, TextRefused,
    testing::Values(
        Refused{"OffsetTooShort", SliceOffset, "0", "Invalid offset '0'"},
        Refused{"OffsetNoDigits", SliceOffset, "0x", "Invalid offset '0x'"},
        Refused{"OffsetNotHex", RegisterOffset, "0xG1", "Invalid offset '0xG1'"},
        Refused{"OffsetAbove64Bits", RegisterOffset, "0x10000000000000000",
                "Invalid offset '0x10000000000000000'"},
        Refused{"SizeAbove32Bits", SliceSize, "4294967296", "Invalid size '4294967296'"},
        Refused{"SizeNegative", SliceSize, "-1", "Invalid size '-1'"},
        Refused{"SizeEmpty", SliceSize, "", "Invalid size ''"},
        Refused{"AccessWrongCase", SliceAccess, "Read-Only", "Unknown access: Read-Only"},
        Refused{"RangeWithoutColon", Range, "31", "Invalid range '31'"},
        Refused{"RangeAbove16Bits", Range, "65536:0", "Invalid range '65536:0'"},
        Refused{"RangeColonsWithoutDigitPair", Range, ":7 7: a:b", "Invalid range ':7 7: a:b'"},
        Refused{"ValueAbove32Bits", EntryValue, "4294967296", "Invalid value '4294967296'"}),
    [](const testing::TestParamInfo<Refused>& info) { return info.param.name; });

TEST(TextProperties, ReadingAnUnknownAccessKindFails) {
    SubModuleContainer slice;
    // The enum is written directly, because setAccess refuses an unknown text and so can't bring
    // the object into this state.
    slice.mAccess = static_cast<SubModuleContainer::AccessType>(7);
    EXPECT_THROW_MSG((void)slice.access(), QuarlinXMLException, "Unknown access in mAccess");
}

TEST(TextProperties, CommasInTopNamesBecomeUnderscores) {
    SubModule slices;
    // The trailing comma is replaced as well, so the name keeps its length.
    slices.setName("A,B,");
    SubSystem sub;
    sub.setName("A,B");
    SubSystemContainer instance;
    instance.setShortName("U,0");
    // Only the comma changes; the blank after it stays.
    instance.setLongName("Serial, port");
    EXPECT_EQ(slices.Name(), "A_B_");
    EXPECT_EQ(sub.Name(), "A_B");
    EXPECT_EQ(instance.ShortName(), "U_0");
    EXPECT_EQ(instance.LongName(), "Serial_ port");
    // An absent name stays absent and doesn't turn into an empty text.
    sub.setName(std::nullopt);
    EXPECT_FALSE(sub.Name().has_value());
}

// Tabs and line breaks are mended where a line is written, not when the text is stored.
TEST(TextProperties, ValueDescriptionsKeepTabsAndLineBreaks) {
    FieldValuesEntry entry;
    // The dollar sign is removed in the same call that must leave the line feed, carriage return
    // and tab alone.
    entry.setDescription("on\nfor\r\tnow $1");
    EXPECT_EQ(entry.Description(), "on\nfor\r\tnow 1");
}

TEST(TextProperties, SubsystemNamesKeepTabsLineBreaksAndQuotes) {
    SubSystem sub;
    // Of the special characters here only the comma is replaced; the double quote is stored
    // unchanged too.
    sub.setName("A\nB\r\tC\"D,E");
    EXPECT_EQ(sub.Name(), "A\nB\r\tC\"D_E");
}

TEST(TextProperties, DollarSignsLeaveFieldTextsButNotRegisterLongNames) {
    Field field;
    // Every dollar sign goes, at the start, in the middle and at the end, leaving "ab".
    field.setLongName("$a$b$");
    FieldValuesEntry entry;
    entry.setDescription("cost $5");
    Register reg;
    reg.setLongName("cost $5");
    EXPECT_EQ(field.LongName(), "ab");
    EXPECT_EQ(entry.Description(), "cost 5");
    EXPECT_EQ(reg.LongName(), "cost $5");
}

TEST(TextProperties, AccessTextsSelectTheirKinds) {
    struct Case {
        std::optional<std::string> access, rgAccess, modified;
        Field::AccessType kind;
        Field::RGAccessType rgKind;
        Field::ModifiedWriteValuesType modifiedKind;
    };
    using A = Field::AccessType;
    using G = Field::RGAccessType;
    using M = Field::ModifiedWriteValuesType;
    // The first two texts are matched with their case but without surrounding white space, so "
    // W_Special " selects W_Special while "w_special" falls back to Normal. The modified-write
    // text isn't trimmed: " oneToClear" with its leading blank gives Unknown. Absent and empty
    // texts select the same fallback, Other or Unknown.
    const Case cases[] = {
        {"  W_Special ", " Read_Only\t", "oneToClear", A::W_Special, G::Read_Only, M::OneToClear},
        {"w_special", "read_only", "OneToClear", A::Normal, G::Other, M::Unknown},
        {"\r\nRW_EventFld\n", "Other", " oneToClear", A::RW_EventFld, G::Other, M::Unknown},
        {"R_Hidden", std::nullopt, std::nullopt, A::R_Hidden, G::Other, M::Unknown},
        {"RW_Special", "", "", A::RW_Special, G::Other, M::Unknown},
    };
    for (const Case& c : cases) {
        // A new field for each row keeps the kind chosen by the row before from passing as a
        // fallback.
        Field field;
        field.setMAccess(c.access);
        field.setMRGAccess(c.rgAccess);
        field.setMModifiedWriteValues(c.modified);
        EXPECT_EQ(field.mEAccess, c.kind) << c.access.value_or("<absent>");
        EXPECT_EQ(field.mERGAccess, c.rgKind) << c.rgAccess.value_or("<absent>");
        EXPECT_EQ(field.mEModifiedWriteValues, c.modifiedKind) << c.modified.value_or("<absent>");
        // The texts are kept as written.
        EXPECT_EQ(field.mAccess(), c.access);
        // The getters return the untrimmed text and keep absent apart from empty, although both
        // select the same kind.
        EXPECT_EQ(field.mRGAccess(), c.rgAccess);
        EXPECT_EQ(field.mModifiedWriteValues(), c.modified);
    }
}

}  // namespace
}  // namespace korvane
