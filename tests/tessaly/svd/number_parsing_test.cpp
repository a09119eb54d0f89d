/*
 * Checks the parser behind the SVD numbers, in its 32-bit and 64-bit forms, and the hexadecimal
 * text written back. Hexadecimal with 0x, binary with # and plain decimal are read; anything else,
 * including a value too wide for the form used, throws std::invalid_argument.
 */
#include "svd/model/number_parsing.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string_view>

namespace tessaly {
namespace {

struct Case {
    std::string_view text;
    std::optional<std::uint64_t> want;  // absent: refused
};

TEST(SvdNumber, ReadsEveryFormAndRefusesTheRest) {
    // A single plus may stand before a prefix, so "+#101" is 5, but "++0x1" and "+-0x1" are
    // refused. Minus passes only with zero. The width limit is exact: 32 binary ones fit, 33 do
    // not, and 4294967295 is the last decimal accepted. The "0b" prefix that enumerated values
    // take is refused here.
    const Case cases[] = {
        {"0x40", 0x40},
        {"#1000000", 64},
        {"64", 64},
        {"  0x1c  ", 0x1C},
        {"0x 1F", 0x1F},
        {"0xFFFFFFFF", 0xFFFFFFFFu},
        {" 42 ", 42},
        {"+7", 7},
        {"-0", 0},
        {"#11111111111111111111111111111111", 0xFFFFFFFFu},
        {"4294967295", 4294967295u},
        {"0X40", 0x40},
        {" 0Xab ", 0xAB},
        {"0X", std::nullopt},
        {"0X1G", std::nullopt},
        {"+0x10", 0x10},
        {" +0X1f", 0x1F},
        {"+#101", 5},
        {"+", std::nullopt},
        {"++0x1", std::nullopt},
        {"+-0x1", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"4k", std::nullopt},
        {"-1", std::nullopt},
        {"0x", std::nullopt},
        {"#", std::nullopt},
        {"#102", std::nullopt},
        {"0x100000000", std::nullopt},
        {"4294967296", std::nullopt},
        {"#111111111111111111111111111111111", std::nullopt},
        {"1 2", std::nullopt},
        {"0b101", std::nullopt},
        {"0xG", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        if (c.want) {
            EXPECT_EQ(ParseSvdNumber32(c.text), *c.want);
        } else {
            EXPECT_THROW(ParseSvdNumber32(c.text), std::invalid_argument);
        }
    }
}

TEST(SvdNumber, WideFormReadsBaseAddressesOver32Bits) {
    EXPECT_EQ(ParseSvdNumber64("0x1FFFFFFFF0"), 0x1FFFFFFFF0ull);
    // The largest 64-bit value; one more must throw and not wrap to 0.
    EXPECT_EQ(ParseSvdNumber64("18446744073709551615"), 18446744073709551615ull);
    EXPECT_THROW(ParseSvdNumber64("18446744073709551616"), std::invalid_argument);
    EXPECT_EQ(ParseSvdNumber64("0X4000"), 0x4000u);
}

TEST(SvdNumber, UntrimmedFormRefusesAPrefixAfterBlanks) {
    // Without trimming, blanks around a decimal number still pass, but a prefix is recognised only
    // at the very start, so " 0x5" is refused.
    EXPECT_EQ(ParseSvdNumber32(" 5 ", false), 5u);
    EXPECT_THROW(ParseSvdNumber32(" 0x5", false), std::invalid_argument);
    EXPECT_EQ(ParseSvdNumber32(" 0x5", true), 5u);
}

TEST(SvdNumber, RefusalNamesTheText) {
    try {
        ParseSvdNumber32("4k");
        FAIL() << "4k was accepted";
    } catch (const std::invalid_argument& e) {
        // The message quotes the text, so a user can find it in the SVD file.
        EXPECT_STREQ(e.what(), "The number '4k' is not in a valid SVD number format.");
    }
}

TEST(SvdNumber, HexTextHasNoLeadingZeros) {
    EXPECT_EQ(ToHexText(0), "0x0");
    EXPECT_EQ(ToHexText(0x1C), "0x1C");
    // Digits are in upper case and the "0x" in lower case; tests of offsets and base addresses
    // compare against exactly this form.
    EXPECT_EQ(ToHexText(0xE000E000ull), "0xE000E000");
    EXPECT_EQ(ToHexText(0x123456789ABCDEF0ull), "0x123456789ABCDEF0");
}

}  // namespace
}  // namespace tessaly
