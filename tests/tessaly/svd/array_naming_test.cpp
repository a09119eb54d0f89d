#include "svd/stages/array_naming.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tessaly {
namespace {

TEST(ArrayNaming, NamingRule) {
    struct Case {
        std::string_view text;
        std::string_view want;
    };
    // A placeholder at the start moves to the end, so "%sCTRL" gives "CTRL3" and "%S_X" gives
    // "_X3"; elsewhere it is replaced where it stands. Text without one gets the index appended.
    const Case cases[] = {
        {"CH%s_CR", "CH3_CR"}, {"TXD%s", "TXD3"},    {"CTRL", "CTRL3"},
        {"%sCTRL", "CTRL3"},   {"A%sB%sC", "A3B3C"}, {"ADC[%s]", "ADC[3]"},
        {"%s", "3"},           {"%S_X", "_X3"},      {"", "3"},
    };
    for (const Case& c : cases) EXPECT_EQ(ApplyNamingRule(c.text, "3"), c.want) << c.text;
}

TEST(ArrayNaming, ReplacePlaceholdersKeepsTheWholeText) {
    EXPECT_EQ(ReplacePlaceholders("Channel %s control register", "2"),
              "Channel 2 control register");
    EXPECT_EQ(ReplacePlaceholders("%s and %S", "A"), "A and A");
    // Unlike the naming rule, plain replacement appends nothing when no placeholder is found.
    EXPECT_EQ(ReplacePlaceholders("no placeholder", "A"), "no placeholder");
    EXPECT_EQ(ReplacePlaceholders("50%", "A"), "50%");
}

TEST(ArrayNaming, IndexTexts) {
    struct Case {
        std::optional<std::string> dimIndex;
        std::uint32_t dim;
        std::vector<std::string> want;
    };
    // Missing and empty dimIndex both count up from 0, and surplus texts are cut to dim. The huge
    // range with dim 2 must yield two texts without being expanded in full.
    const Case cases[] = {
        {std::nullopt, 3, {"0", "1", "2"}}, {"", 2, {"0", "1"}},
        {"A, B, C", 3, {"A", "B", "C"}},    {"  3-6 ", 4, {"3", "4", "5", "6"}},
        {"A,B,C,D", 2, {"A", "B"}},         {"0-4000000000", 2, {"0", "1"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ArrayIndexTexts(c.dimIndex, c.dim, "R%s"), c.want) << c.dimIndex.value_or("-");
    }
}

// Mend: the format allows a range of single letters as well as of numbers.
TEST(ArrayNaming, LetterRangesNameEveryElement) {
    EXPECT_EQ(ArrayIndexTexts(std::string("C-E"), 3, "R%s"),
              (std::vector<std::string>{"C", "D", "E"}));
    EXPECT_EQ(ArrayIndexTexts(std::string(" a - c "), 2, "R%s"),
              (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(ArrayIndexTexts(std::string("A-Z"), 26, "R%s").back(), "Z");
}

TEST(ArrayNaming, TooFewIndexTextsFail) {
    struct Case {
        std::string dimIndex;
        std::uint32_t dim;
        std::string_view message;
    };
    const Case cases[] = {
        {"A, B", 3, "dimIndex 'A, B' of 'R%s' gives 2 index texts for dim 3"},
        {"3-5", 4, "dimIndex '3-5' of 'R%s' gives 3 index texts for dim 4"},
        {"5-3", 1, "dimIndex '5-3' of 'R%s' gives 0 index texts for dim 1"},
        {"A-4", 4, "dimIndex range 'A-4' of 'R%s' has a bound that is not a number"},
        {"AB-CD", 2, "dimIndex range 'AB-CD' of 'R%s' has a bound that is not a number"},
        {"a-D", 2, "dimIndex range 'a-D' of 'R%s' has a bound that is not a number"},
        {"C-D", 3, "dimIndex 'C-D' of 'R%s' gives 2 index texts for dim 3"},
        {"E-C", 1, "dimIndex 'E-C' of 'R%s' gives 0 index texts for dim 1"},
        {"1-2-3", 2, "dimIndex range '1-2-3' of 'R%s' is not of the form a-b"},
    };
    for (const Case& c : cases) {
        try {
            ArrayIndexTexts(c.dimIndex, c.dim, "R%s");
            ADD_FAILURE() << c.dimIndex << " did not fail";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

// The reference of one array element: a placeholder always names the element of the same index;
// a plain name gets the index only when it names an array that has that index text.
TEST(ArrayNaming, ElementReferences) {
    struct Case {
        std::string reference;
        std::string index;
        std::optional<IndexTextSet> named;
        std::string want;
    };
    const Case cases[] = {
        {"P000PFS", "1", std::nullopt, "P000PFS"},
        {"CTRL", "1", IndexTextSet{"0", "1"}, "CTRL1"},
        {"CTRL", "5", IndexTextSet{"0", "1"}, "CTRL"},
        {"CH%s", "2", std::nullopt, "CH2"},
        {"CH%s_CR", "A", IndexTextSet{"A", "B"}, "CHA_CR"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ElementReference(c.reference, c.index, c.named ? &*c.named : nullptr), c.want)
            << c.reference;
    }
    EXPECT_EQ(*NamedArrayIndexTexts(std::string("X,Y"), 2), (IndexTextSet{"X", "Y"}));
    EXPECT_EQ(NamedArrayIndexTexts(std::nullopt, 0), nullptr);
    // One text for dim 2 gives null here, where ArrayIndexTexts throws for such a shortage.
    EXPECT_EQ(NamedArrayIndexTexts(std::string("X"), 2), nullptr);
}

}  // namespace
}  // namespace tessaly
