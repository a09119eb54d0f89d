/*
 * Checks, row by row, the tables that split a register into slices and turn access types into the
 * texts of the intermediate format. Each test walks an array of cases and names the current one in
 * a trace, so a failing row can be told from the others.
 */
#include "convert/slice_layout.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tessaly {
namespace {

struct SizeCase {
    std::uint32_t bits;
    std::uint32_t byteSize;
    std::uint32_t count;
    std::uint32_t lastByteSize;
};

// Every slice is of a size the intermediate format takes (1, 2, 3, 4 or 8 bytes), and the
// slices together cover every byte of the register.
TEST(SliceLayout, SlicesPerRegisterSize) {
    // Sizes are rounded up to whole bytes, then to a size the format takes. 33 bits need 5 bytes
    // and get one slice of 8; 72 bits are 9 bytes, 8 + 1; 104 bits are 13 bytes, and the remaining
    // 5 again become 8. Size 0 keeps one slice of 0 bytes.
    const SizeCase cases[] = {
        {0, 0, 1, 0},   {1, 1, 1, 1},   {8, 1, 1, 1},   {16, 2, 1, 2},  {24, 3, 1, 3},
        {32, 4, 1, 4},  {33, 8, 1, 8},  {48, 8, 1, 8},  {64, 8, 1, 8},  {65, 8, 2, 1},
        {72, 8, 2, 1},  {80, 8, 2, 2},  {96, 8, 2, 4},  {104, 8, 2, 8}, {120, 8, 2, 8},
        {128, 8, 2, 8}, {136, 8, 3, 1}, {192, 8, 3, 8}, {256, 8, 4, 8},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.bits);
        const SliceLayout layout = LayoutForRegisterSize(c.bits);
        EXPECT_EQ(layout.byteSize, c.byteSize);
        EXPECT_EQ(layout.count, c.count);
        EXPECT_EQ(layout.lastByteSize, c.lastByteSize);
    }
}

struct SliceAccessCase {
    Register::AccessType access;
    std::string text;
    bool readWrite;
};

TEST(SliceLayout, SliceAccess) {
    using A = Register::AccessType;
    // The write-once kinds fall together with their plain kinds, and an unknown access counts as
    // read-write. `readWrite` is true exactly in the rows whose text is "read-write".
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
    // RW_EventFld keeps its text only for a single bit: bits 3 to 3 give "RW_EventFld", bits 3 to
    // 2 give "Normal". "Read_Only" appears just for R inside a read-write register; with `false`
    // as first argument every row gives "Other".
    const FieldAccessCase cases[] = {
        {F::W_Special, 0, 0, "W_Special", "Other"}, {F::RW_Special, 0, 0, "RW_Special", "Other"},
        {F::R_Hidden, 0, 0, "R_Hidden", "Other"},   {F::RW_EventFld, 3, 3, "RW_EventFld", "Other"},
        {F::RW_EventFld, 3, 2, "Normal", "Other"},  {F::Unknown, 0, 0, "Normal", "Other"},
        {F::Normal, 0, 0, "Normal", "Other"},       {F::W, 0, 0, "Normal", "Other"},
        {F::RW, 0, 0, "Normal", "Other"},           {F::R, 7, 0, "Normal", "Read_Only"},
    };
    for (const FieldAccessCase& c : cases) {
        // Several rows share the text "Normal", so the number of the access type is added to tell
        // them apart.
        SCOPED_TRACE(c.access_text + " " + std::to_string(static_cast<int>(c.access)));
        EXPECT_EQ(FieldAccessText(c.access, c.msb, c.lsb), c.access_text);
        EXPECT_EQ(RGAccessText(true, c.access), c.rg_in_read_write);
        EXPECT_EQ(RGAccessText(false, c.access), std::string("Other"));
    }
}

}  // namespace
}  // namespace tessaly
