/*
 * Checks the two hex helpers, one writing upper-case digits and one reading a single digit of
 * either case.
 */
#include "text/number_text.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace korvane {
namespace {

TEST(UpperHexDigits, Table) {
    const struct {
        std::uint64_t value;
        // A lower bound on the digits, not a width: 5 with 4 is padded to "0005", while 0x1234
        // with 2 keeps all four.
        std::size_t minimum;
        const char* want;
    } cases[] = {
        {0, 1, "0"},
        {0, 0, "0"},
        {0xA, 2, "0A"},
        {0x1234, 2, "1234"},
        {5, 4, "0005"},
        {0xFFFFFFFFFFFFFFFFULL, 1, "FFFFFFFFFFFFFFFF"},
        {0xabcdef, 1, "ABCDEF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UpperHexDigits(c.value, c.minimum), c.want) << c.value << " " << c.minimum;
    }
}

// The characters '/', ':', 'g' and 'G' lie just outside the valid ranges, so a bound off by one
// shows.
TEST(HexDigitValue, Table) {
    const struct {
        char digit;
        int want;
    } cases[] = {{'0', 0},  {'9', 9},  {'a', 10}, {'F', 15}, {'f', 15},
                 {'g', -1}, {'G', -1}, {'/', -1}, {':', -1}, {' ', -1}};
    for (const auto& c : cases) EXPECT_EQ(HexDigitValue(c.digit), c.want) << c.digit;
}

}  // namespace
}  // namespace korvane
