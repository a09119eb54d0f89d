/*
 * Feeds a table of texts to the number parser and compares the signed 64-bit results. It covers
 * hexadecimal, binary and decimal spellings, and -1 stands for text that is not a number.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "prepare/description/utility.hpp"

namespace korvane {
namespace {

struct NumberCase {
    std::string text;
    std::int64_t want;
};

TEST(UtilityToNumber, Table) {
    // Values from 2^63 up to 64 bits wrap into the negative range: 0x8000000000000000 gives this
    // minimum and 0xFFFFFFFFFFFFFFFE gives -2. The largest 64-bit value therefore gives -1, the
    // same result as a failed parse. Digits 0 and 1 with an underscore are read as binary, so
    // "1_0" is 2.
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    const std::vector<NumberCase> cases = {
        {"0x1F", 31},
        {"0x 1F", 31},
        {"8'hFF", 255},
        {"FFh", 255},
        {"12h", 18},
        {"4'b1010", 10},
        {"1010b", 10},
        {"b1010", 10},
        {"10_10", 10},
        {"1_0", 2},
        {"42", 42},
        {"+5", 5},
        {"  42\t", 42},
        {"+0x1F", 31},
        {"8'h0x10", -1},  // "0x" anywhere chooses the first rule
        {"0X1F", -1},
        {"0b101", -1},
        {"hello", -1},
        {"", -1},
        {"   ", -1},
        {"0x", -1},
        {"0x ", -1},
        {"h", -1},
        {"'h", -1},
        {"_", -1},
        {"-5", -1},
        {"++5", -1},
        {"0x+5", -1},
        {"12 34", -1},
        {"1 2h", -1},
        {"4'b102", -1},
        {"\xEF\xBC\x95", -1},  // a full-width digit five
        {"0xFFFFFFFFFFFFFFFF", -1},
        {"99999999999999999999", -1},
        {"18446744073709551615", -1},
        {"18446744073709551616", -1},
        {"0x1FFFFFFFFFFFFFFFF", -1},
        {"0xFFFFFFFFFFFFFFFE", -2},
        {"0x8000000000000000", kMin},
        {"9223372036854775808", kMin},
        {"0000000000000000000000000000042", 42},
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(Utility::ToNumber(c.text), c.want) << "text \"" << c.text << "\"";
    }
}

}  // namespace
}  // namespace korvane
