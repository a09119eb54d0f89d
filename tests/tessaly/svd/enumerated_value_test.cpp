/*
 * Checks how the text of an enumerated value is read into a normalised value text and a number,
 * and what the copying, expansion and comparison of such values then do with them. Setting the
 * value fills both results in one step, or throws std::invalid_argument when the text cannot be
 * read. Don't-care bits run through the whole file: a text that has them keeps its digits but has
 * no number until it is expanded.
 */
#include "svd/model/enumerated_value.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessaly {
namespace {

struct ValueCase {
    std::string text;
    std::optional<std::string> valueText;  // absent: refused
    std::uint32_t number;
};

TEST(EnumeratedValue, ValueTextTable) {
    // Plain numbers come back in decimal, so "#101" gives "5" and 5. With an x among the binary
    // digits only the prefix goes: "#1x0" gives "1x0" and kNotANumber. The x excuses no other
    // digit, so "#1x2" is refused just like "#12".
    const ValueCase cases[] = {
        {"0x5", "5", 5},
        {"#101", "5", 5},
        {"5", "5", 5},
        {" 0b11 ", "3", 3},
        {"#1x0", "1x0", EnumeratedValue::kNotANumber},
        {"0b1x", "1x", EnumeratedValue::kNotANumber},
        {"#X1", "X1", EnumeratedValue::kNotANumber},
        {"#12", std::nullopt, 0},
        {"#1x2", std::nullopt, 0},
        {"#", std::nullopt, 0},
        {"0X5", "5", 5},
        {" 0XfF ", "255", 255},
        {"0X", std::nullopt, 0},
        {"abc", std::nullopt, 0},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.text);
        EnumeratedValue entry;
        if (!c.valueText) {
            EXPECT_THROW(entry.mValue(c.text), std::invalid_argument);
            continue;
        }
        entry.mValue(c.text);
        EXPECT_EQ(entry.mValue(), c.valueText);
        EXPECT_EQ(entry.GetIntValue(), c.number);
    }
}

TEST(EnumeratedValue, PlaceholdersForMissingTexts) {
    EnumeratedValue entry;
    EXPECT_EQ(entry.mName(), "UNKN_MNEMO");
    EXPECT_EQ(entry.mDescription(), "UNKN_DESC");
    EXPECT_EQ(entry.GetIntValue(), EnumeratedValue::kNotANumber);
}

TEST(EnumeratedValue, CopyWithNewValueNormalisesNameAndDescriptionAgain) {
    // On the first pass the comma turns into a blank and the existing blank into an underscore.
    const EnumeratedValue source(std::string("On, now"), std::string("Turns on"), "#1x");
    EXPECT_EQ(source.mName(), "On _now");
    const EnumeratedValue copy(source, "#11");
    // The blank that replaced the comma becomes "_" on the second pass.
    EXPECT_EQ(copy.mName(), "On__now");
    EXPECT_EQ(copy.mDescription(), "Turns on");
    EXPECT_EQ(copy.GetIntValue(), 3u);
    // The answer follows the value text each object holds: "1x" in the source, 3 in the copy.
    EXPECT_TRUE(source.CheckDontCareBits());
    EXPECT_FALSE(copy.CheckDontCareBits());
}

struct DontCareCase {
    std::string in;
    std::vector<std::string> want;
};

TEST(EnumeratedValue, DontCareExpansionIsAscending) {
    const DontCareCase cases[] = {
        {"1x", {"10", "11"}}, {"x1x", {"010", "011", "110", "111"}}, {"X0", {"00", "10"}},
        {"101", {"101"}},     {"xx", {"00", "01", "10", "11"}},
    };
    for (const DontCareCase& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(EnumeratedValue::ResolveDontCareBits(c.in), c.want);
    }
    // The list form keeps the order it is given: "1" stays ahead of "0", so only the results of a
    // single pattern are ascending.
    EXPECT_EQ(EnumeratedValue::ResolveDontCareBits(std::vector<std::string>{"1", "0"}),
              (std::vector<std::string>{"1", "0"}));
}

TEST(EnumeratedValue, OrdersByNumberThenName) {
    const EnumeratedValue b(std::string("B"), std::nullopt, "3");
    const EnumeratedValue a(std::string("A"), std::nullopt, "3");
    const EnumeratedValue two(std::string("Z"), std::nullopt, "2");
    EXPECT_LT(a.CompareTo(b), 0);
    EXPECT_GT(b.CompareTo(a), 0);
    // The number decides first: "Z" with 2 sorts before "A" with 3.
    EXPECT_LT(two.CompareTo(a), 0);
    EXPECT_EQ(a.CompareTo(a), 0);
}

}  // namespace
}  // namespace tessaly
