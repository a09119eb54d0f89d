/*
 * Checks what StringNormalizator makes of names, group names, enum strings and descriptions, and
 * that repeated description calls reuse their compiled patterns. The first test is a table: each
 * row's Kind goes through Apply, which picks the normalizer call, and the result is compared with
 * the row's wanted text. The second test reads a process-wide compilation counter around a loop of
 * calls, so it depends on the order of its steps.
 */
#include "svd/model/string_normalizator.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "pattern/compiled_pattern.hpp"

namespace tessaly {
namespace {

enum class Kind { Name, UpperName, Group, Enum, Desc };

struct Case {
    Kind kind;
    std::optional<std::string> in;
    std::string want;
};

// The switch has no default label, so a compiler that checks enum switches can point out a Kind
// that has no call here. An absent text is passed on unchanged, because the normalizers answer it
// differently.
std::string Apply(Kind kind, const std::optional<std::string>& in) {
    switch (kind) {
        case Kind::Name:
            return StringNormalizator::Normalize(in, false);
        case Kind::UpperName:
            return StringNormalizator::Normalize(in, true);
        case Kind::Group:
            return StringNormalizator::NormalizeGroupName(in);
        case Kind::Enum:
            return StringNormalizator::NormalizeEnumString(in);
        case Kind::Desc:
            return StringNormalizator::NormalizeDescString(in);
    }
    return {};
}

TEST(StringNormalizator, Table) {
    // Absent names and enums give UNKN_MNEMO, an absent group gives an empty text and an absent
    // description UNKN_DESC, while an empty description stays empty. Enum results look as if
    // blanks turn to underscores before each run of commas turns to one blank: "a , b" becomes
    // "a_,_b" and then "a_ _b".
    const Case cases[] = {
        {Kind::UpperName, "uart 0", "UART_0"},
        {Kind::Name, "ctrl reg", "ctrl_reg"},
        {Kind::Name, "  a\tb\r\nc  ", "a_b__c"},
        {Kind::Name, std::nullopt, "UNKN_MNEMO"},
        {Kind::Name, "   ", "UNKN_MNEMO"},
        {Kind::Name, "\xC2\xA0x\xC2\xA0", "x"},
        // Texts too long to be held inline move out of the normalization whole.
        {Kind::Name, " a register name longer than a word ", "a_register_name_longer_than_a_word"},
        {Kind::UpperName, "a register name longer than a word", "A_REGISTER_NAME_LONGER_THAN_A_WORD"},
        {Kind::UpperName, "gr\xC3\xBC\xC3\x9F", "GR\xC3\x9CSS"},
        {Kind::Group, std::nullopt, ""},
        {Kind::Group, "  ", ""},
        {Kind::Group, "my group", "my_group"},
        {Kind::Enum, "Mode select, 2 bits", "Mode_select _2_bits"},
        {Kind::Enum, "a,,,b", "a b"},
        {Kind::Enum, std::nullopt, "UNKN_MNEMO"},
        {Kind::Enum, "value name, longer than inline", "value_name _longer_than_inline"},
        {Kind::Enum, ",", " "},
        {Kind::Enum, ",,a,,", " a "},
        {Kind::Enum, "a , b", "a_ _b"},
        {Kind::Enum, "a\t,\t\tb", "a_ __b"},
        {Kind::Desc, "Mode select, 2 bits", "Mode select 2 bits"},
        {Kind::Desc, " Set \"ON\"; or off", "Set ON or off"},
        {Kind::Desc, "Set on;", "Set on "},
        {Kind::Desc, std::nullopt, "UNKN_DESC"},
        {Kind::Desc, "", ""},
        {Kind::Desc, " ", " "},
        {Kind::Desc, "line\none\ttwo", "line one two"},
        // Breaks next to blanks make one run, and the run collapses to one blank.
        {Kind::Desc, "a \t\r\n b", "a b"},
        {Kind::Desc, "x;, \"y", "x y"},
        {Kind::Desc, "a  b   c", "a b c"},
        {Kind::Desc, "value 4'b 0101 set", "value 4'b0101 set"},
        {Kind::Desc, "at 0x 1F here", "at L0x1F here"},
        {Kind::Desc, "write-1 to clear", "write 1 to clear"},
        {Kind::Desc, "READ--1", "READ 1"},
        {Kind::Desc, "read-10", "read 0"},
        {Kind::Desc, "pre-1 stays", "pre-1 stays"},
        // Only a later occurrence of the literal is followed by a blank.
        {Kind::Desc, "0x1F and 0x 2", "0x1F and L0x2"},
        {Kind::Desc, "bits 4'b01 and 2'b 10", "bits 4'b01 and 2'b10"},
        {Kind::Desc, "x-1 and write-2", "x-1 and write 2"},
        // The rewrites read UTF-8: other text keeps every byte and is not rewritten at all.
        {Kind::Desc, "\xC2\xB5s at 0x 1F, write-1", "\xC2\xB5s at L0x1F write 1"},
        {Kind::Desc, "at 0x 1F \xFF write-1 4'b 01", "at 0x 1F \xFF write-1 4'b 01"},
        {Kind::Desc, "\xC3 4'b 01", "\xC3 4'b 01"},
    };
    for (const Case& c : cases) {
        // The trace prints "(absent)" for a missing text, so a failing row is not mistaken for one
        // with an empty text.
        SCOPED_TRACE(c.in.value_or("(absent)"));
        EXPECT_EQ(Apply(c.kind, c.in), c.want);
    }
}

TEST(StringNormalizator, DescriptionRewritesCompileTheirPatternsOnce) {
    // The text holds a binary literal and a hex literal with a blank after the prefix, and a
    // write-1, so all three rewrites have something to match.
    const std::string text = "4'b 01 at 0x 1F, write-1";
    // This call must come before the counter is read: patterns compiled on first use are then
    // already counted, and the hundred calls below may add none.
    StringNormalizator::NormalizeDescString(text);
    const std::size_t before = korvane::PatternCompilationCount();
    for (int i = 0; i < 100; ++i) StringNormalizator::NormalizeDescString(text);
    EXPECT_EQ(korvane::PatternCompilationCount(), before);
}

}  // namespace
}  // namespace tessaly
