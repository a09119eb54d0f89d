/*
 * Checks UpperHexDigits against a table of values, minimum widths and expected texts.
 */
#include "text/number_text.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace korvane {
namespace {

TEST(UpperHexDigits, Table) {
    // The minimum pads with zeros and does not cut: 5 with 4 gives "0005", while 0x1234 with 2
    // keeps its four digits.
    const struct {
        std::uint64_t value;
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

}  // namespace
}  // namespace korvane
