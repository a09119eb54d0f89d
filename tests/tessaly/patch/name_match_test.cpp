/*
 * Runs small tables of names, patterns and YAML scalars through the helpers that patch rules are
 * built on: matching a name against a pattern, cutting a prefix or suffix, locating a wildcard,
 * and reading a scalar as text. Rows are checked with EXPECT and stream their input, so a failing
 * row identifies itself and the rows after it still run.
 */
#include "patch/name_match.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patch/patch_failure.hpp"
#include "patch/patch_node.hpp"
#include "support/expect_message.hpp"

namespace tessaly::patch {
namespace {

struct MatchCase {
    const char* name;
    const char* spec;
    bool want;
};

TEST(NameMatches, GlobsBracesAndCommaLists) {
    // Matching is case sensitive and covers the whole name. A spec starting with an underscore
    // does not match even the identical name, and an unclosed bracket stands for itself.
    const MatchCase cases[] = {
        {"TIM1", "TIM?", true},
        {"TIM10", "TIM?", false},
        {"TIM10", "TIM*", true},
        {"TIM3", "TIM[1-4]", true},
        {"TIM5", "TIM[1-4]", false},
        {"TIM5", "TIM[!1-4]", true},
        {"USART2", "USART1,USART2", true},
        {"UART4", "USART1,USART2", false},
        {"GPIOB", "GPIO{A,B}", true},
        {"GPIOC", "GPIO{A,B}", false},
        {"ADC3", "ADC{1..3}", true},
        {"ADC4", "ADC{1..3}", false},
        {"SPI2", "SPI{1,{2,3}}", true},
        {"tim1", "TIM1", false},
        {"_x", "_x", false},
        {"A[", "A[", true},
        {"AB", "A*B*", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NameMatches(c.name, c.spec), c.want) << c.name << " ~ " << c.spec;
    }
}

TEST(NameMatches, HostilePatternsEndQuicklyOrAreRefused) {
    // Ten stars that cannot match: a backtracking matcher would try 60^10 ways.
    EXPECT_FALSE(NameMatches(std::string(60, 'a'), "*a*a*a*a*a*a*a*a*a*a*b"));
    EXPECT_TRUE(NameMatches(std::string(60, 'a') + "b", "*a*a*a*a*a*a*a*a*a*a*b"));
    // Fourteen two-way groups multiply to 2^14 = 16384 names, past the limit of 4096, from a
    // pattern of 70 characters.
    std::string braces;
    for (int i = 0; i < 14; ++i) braces += "{a,b}";
    EXPECT_THROW_MSG(NameMatches("ab", braces), PatchFailure,
                     "the name pattern '" + braces + "' stands for more than 4096 names");
    // An oversized range gives no match instead of throwing, although 5 lies within its bounds.
    EXPECT_FALSE(NameMatches("ADC5", "ADC{1..999999999}"));
}

TEST(StripName, LeadingPartIsAsShortAsEachStarAllowsTrailingPartStartsFirst) {
    struct Case {
        const char* name;
        const char* glob;
        bool atEnd;
        const char* want;
    };
    const Case cases[] = {
        {"MPU_CTRL", "MPU_", false, "CTRL"}, {"OTG_FS_GINTSTS", "OTG*_", false, "FS_GINTSTS"},
        {"CTRL", "MPU_", false, "CTRL"},     {"CR1_EN", "_*", true, "CR1"},
        {"CC1IF", "IF", true, "CC1"},        {"CC1IF", "X", true, "CC1IF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StripName(c.name, c.glob, c.atEnd), c.want) << c.name << " - " << c.glob;
    }
}

TEST(WildcardPlaces, FirstWildcardFromEitherSideOfTheFirstAlternative) {
    // In "CCR?_X" three characters precede the wildcard and two follow it; the alternative after
    // the comma is not considered.
    const WildcardSpan span = WildcardPlaces("CCR?_X,OTHER*");
    EXPECT_EQ(span.left, 3u);
    EXPECT_EQ(span.right, 2u);
    EXPECT_FALSE(WildcardPlaces("PLAIN").left.has_value());
}

TEST(PatchScalars, ReadAsYamlOneOneDid) {
    struct Case {
        const char* yaml;
        const char* text;
    };
    // Quotes keep "0x1F" as text, and "08" stays text because 8 is no octal digit.
    const Case cases[] = {{"v: 0x1F", "31"},    {"v: 010", "8"},       {"v: 0b101", "5"},
                          {"v: 1_000", "1000"}, {"v: -1", "-1"},       {"v: yes", "true"},
                          {"v: Off", "false"},  {"v: '0x1F'", "0x1F"}, {"v: 08", "08"},
                          {"v: ~", ""},         {"v: text", "text"}};
    for (const auto& c : cases) {
        const PatchNode root = ParsePatchText(c.yaml, "t.yaml");
        ASSERT_NE(root.Find("v"), nullptr);
        EXPECT_EQ(root.Find("v")->Text(), c.text) << c.yaml;
    }
}

}  // namespace
}  // namespace tessaly::patch
