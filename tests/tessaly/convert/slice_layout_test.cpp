/*
 * Checks how a register width is cut into slices and which access words a register or field is
 * given. The tests work on values in memory and share nothing, so they run in whatever order. Each
 * one walks a table whose rows hold the input beside the expected result, and a scoped trace tells
 * which row failed.
 */
#include "convert/slice_layout.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessaly {
namespace {

struct SizeCase {
    std::uint32_t bits;
    std::vector<std::uint32_t> byteSizes;
};

// Every slice is of a size the intermediate format takes (1, 2, 3, 4 or 8 bytes), and the
// slices together cover exactly the bytes of the register, never a byte of the next one.
TEST(SliceLayout, SlicesPerRegisterSize) {
    // Widths that are not whole bytes round up first: 33 bits need 5 bytes, so 4 and 1; 65 bits
    // need 9, so 8 and 1. A width of 0 still gives one slice, of 0 bytes, not an empty layout.
    const SizeCase cases[] = {
        {0, {0}},
        {1, {1}},
        {8, {1}},
        {16, {2}},
        {24, {3}},
        {32, {4}},
        {33, {4, 1}},
        {48, {4, 2}},
        {56, {4, 3}},
        {64, {8}},
        {65, {8, 1}},
        {72, {8, 1}},
        {80, {8, 2}},
        {96, {8, 4}},
        {104, {8, 4, 1}},
        {112, {8, 4, 2}},
        {120, {8, 4, 3}},
        {128, {8, 8}},
        {136, {8, 8, 1}},
        {168, {8, 8, 4, 1}},
        {184, {8, 8, 4, 3}},
        {192, {8, 8, 8}},
        {256, {8, 8, 8, 8}},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.bits);
        const SliceLayout layout = LayoutForRegisterSize(c.bits);
        // Comparing the collected list checks the count, the sizes and their order at once.
        std::vector<std::uint32_t> sizes;
        for (std::uint32_t k = 0; k < layout.count; ++k) sizes.push_back(layout.ByteSize(k));
        EXPECT_EQ(sizes, c.byteSizes);
    }
}

struct SliceAccessCase {
    Register::AccessType access;
    std::string text;
    bool readWrite;
};

TEST(SliceLayout, SliceAccess) {
    using A = Register::AccessType;
    // Unknown falls on the read-write side, and the write-once kinds lose the "once" in the text.
    const SliceAccessCase cases[] = {
        {A::ReadWrite, "read-write", true},  {A::ReadWriteOnce, "read-write", true},
        {A::Unknown, "read-write", true},    {A::ReadOnly, "read-only", false},
        {A::WriteOnly, "write-only", false}, {A::WriteOnce, "write-only", false},
        {A::Hidden, "hidden", false},
    };
    for (const SliceAccessCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SliceAccessFor(c.access).text, c.text);
        EXPECT_EQ(SliceAccessFor(c.access).readWrite, c.readWrite);
    }
}

struct FieldAccessCase {
    Field::AccessType access;
    std::uint32_t msb;
    std::uint32_t lsb;
    std::string access_text;
    std::string rg_in_read_write;
};

TEST(SliceLayout, FieldAccessAndRGAccess) {
    using F = Field::AccessType;
    // RW_EventFld keeps its own text only when msb equals lsb: bits 3 to 3 do, bits 3 to 2 give
    // Normal.
    const FieldAccessCase cases[] = {
        {F::W_Special, 0, 0, "W_Special", "Other"}, {F::RW_Special, 0, 0, "RW_Special", "Other"},
        {F::R_Hidden, 0, 0, "R_Hidden", "Other"},   {F::RW_EventFld, 3, 3, "RW_EventFld", "Other"},
        {F::RW_EventFld, 3, 2, "Normal", "Other"},  {F::Unknown, 0, 0, "Normal", "Other"},
        {F::Normal, 0, 0, "Normal", "Other"},       {F::W, 0, 0, "Normal", "Other"},
        {F::RW, 0, 0, "Normal", "Other"},           {F::R, 7, 0, "Normal", "Read_Only"},
    };
    for (const FieldAccessCase& c : cases) {
        // Several rows share the text Normal, so the enumerator's number is added to tell them
        // apart.
        SCOPED_TRACE(c.access_text + " " + std::to_string(static_cast<int>(c.access)));
        EXPECT_EQ(FieldAccessText(c.access, c.msb, c.lsb), c.access_text);
        EXPECT_EQ(RGAccessText(true, c.access), c.rg_in_read_write);
        EXPECT_EQ(RGAccessText(false, c.access), std::string("Other"));
    }
}

}  // namespace
}  // namespace tessaly
