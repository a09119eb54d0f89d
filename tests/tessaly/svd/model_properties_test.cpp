/*
 * Checks the property setters and getters of the SVD model classes: what they normalise, what they
 * keep as written, and what they return before anything is set. Many properties hold a text and a
 * value derived from it, and the setter updates both. The classes differ in trimming, in upper
 * case, and in whether an unknown word resets the value, so each difference is pinned down here.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "svd/model/device.hpp"

namespace tessaly {
namespace {

TEST(SvdModel, OffsetsReadBackAsHexInEveryInputForm) {
    // All four texts mean 64; "#1000000" is binary. The getter gives the hexadecimal form, not the
    // text that was passed in.
    for (const char* text : {"0x40", "0X40", "#1000000", "64"}) {
        Register reg;
        reg.m_offset(text);
        EXPECT_EQ(reg.m_offset(), "0x40") << text;
    }
    Register reg;
    EXPECT_THROW(reg.m_offset("4k"), std::invalid_argument);
    Peripheral peripheral;
    // Needs more than 32 bits, so a base address must not go through the 32-bit parser.
    peripheral.m_baseaddr("0x1E0000000");
    EXPECT_EQ(peripheral.m_baseaddr(), "0x1E0000000");
    EXPECT_TRUE(peripheral.m_i_baseaddrSet);
}

struct AccessCase {
    std::string text;
    Register::AccessType reg;
    Field::AccessType field;
};

TEST(SvdModel, AccessTable) {
    using R = Register::AccessType;
    using F = Field::AccessType;
    // Surrounding blanks and line breaks are ignored, but case counts: "Read-Only" gives Unknown.
    // Registers and fields read the same words into enums of their own.
    const AccessCase cases[] = {
        {"read-write", R::ReadWrite, F::RW},
        {" read-only\n", R::ReadOnly, F::R},
        {"write-only", R::WriteOnly, F::W},
        {"writeOnce", R::WriteOnce, F::W_Special},
        {"read-writeOnce", R::ReadWriteOnce, F::RW_Special},
        {"Read-Only", R::Unknown, F::Unknown},
        {"", R::Unknown, F::Unknown},
    };
    for (const AccessCase& c : cases) {
        SCOPED_TRACE(c.text);
        Register reg;
        reg.m_access(c.text);
        EXPECT_EQ(reg.m_e_access, c.reg);
        // The text comes back untrimmed, even where the value was read from its trimmed form.
        EXPECT_EQ(reg.m_access(), c.text);
        Field field;
        field.m_access(c.text);
        EXPECT_EQ(field.m_e_access, c.field);
    }
}

TEST(SvdModel, ReadActionAndModifiedWriteValues) {
    Field field;
    field.m_readAction(" modifyExternal ");
    EXPECT_EQ(field.m_e_readAction, Field::ReadActionType::ModifyExternal);
    // An unknown read action leaves the earlier value in place.
    field.m_readAction("bogus");
    EXPECT_EQ(field.m_e_readAction, Field::ReadActionType::ModifyExternal);
    field.m_modifiedWriteValues("oneToClear");
    EXPECT_EQ(field.m_e_modifiedWriteValues, Field::ModifiedWriteValuesType::OneToClear);
    // Unlike the read action, this text is not trimmed, and an unknown word does replace the
    // earlier value: one leading blank turns OneToClear into Unknown.
    field.m_modifiedWriteValues(" oneToClear");
    EXPECT_EQ(field.m_e_modifiedWriteValues, Field::ModifiedWriteValuesType::Unknown);
    EXPECT_EQ(field.m_modifiedWriteValues(), " oneToClear");
}

struct RangeCase {
    std::string text;
    std::uint32_t msb;
    std::uint32_t lsb;
};

TEST(SvdModel, BitRange) {
    const RangeCase cases[] = {
        {"[7:4]", 7, 4}, {" [ 31 : 0 ]\n", 31, 0}, {"[7]", 1, 1}, {"[1:2:3]", 1, 1}};
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.text);
        Field field;
        // Starting both bits at 1 makes an untouched field visible. "[7]" and "[1:2:3]" do not
        // have exactly two parts, so they change nothing and do not throw.
        field.m_i_msb = 1;
        field.m_i_lsb = 1;
        field.m_bitRange(c.text);
        EXPECT_EQ(field.m_i_msb, c.msb);
        EXPECT_EQ(field.m_i_lsb, c.lsb);
    }
    Field field;
    // With two parts present, a part that is not a number is an error and is not skipped.
    EXPECT_THROW(field.m_bitRange("[a:0]"), std::invalid_argument);
    field.m_bitRange("[7:4]");
    EXPECT_EQ(field.m_bitRange(), "[7:4]");
}

TEST(SvdModel, NamesAndPlaceholders) {
    Peripheral peripheral;
    EXPECT_EQ(peripheral.m_name(), "UNKN_MNEMO");
    peripheral.m_name(std::string("uart 0"));
    // Peripheral names are put in upper case as well as having blanks replaced; register and
    // device names below keep their case.
    EXPECT_EQ(peripheral.m_name(), "UART_0");
    peripheral.m_derivated(std::string("uart0"));
    EXPECT_EQ(peripheral.m_derivated(), "UART0");
    // An empty group name is a value and is not replaced by a placeholder.
    peripheral.m_groupName(std::string(""));
    EXPECT_EQ(peripheral.m_groupName(), "");

    Register reg;
    // Registers and devices report a missing name as nullopt, so callers can tell it from a real
    // one, while peripherals, fields and value blocks return the placeholder.
    EXPECT_EQ(reg.m_name(), std::nullopt);
    reg.m_name(std::string("ctrl reg"));
    EXPECT_EQ(reg.m_name(), "ctrl_reg");

    Field field;
    EXPECT_EQ(field.m_name(), "UNKN_MNEMO");
    EnumeratedValues block;
    EXPECT_EQ(block.m_name(), "UNKN_MNEMO");

    device top;
    EXPECT_EQ(top.m_name(), std::nullopt);
    top.m_name(std::string("chip x"));
    EXPECT_EQ(top.m_name(), "chip_x");
}

TEST(SvdModel, RegisterCopyRereadsTextsAndDropsFieldsAndForcedAccess) {
    Register source;
    source.m_name(std::string("CTRL"));
    source.m_access("read-only");
    // Set past the text, as a forced access is. The copy derives its access from the text
    // "read-only" again, so Hidden is lost and has to be applied anew.
    source.m_e_access = Register::AccessType::Hidden;
    source.m_readAction("clear");
    source.m_description(std::string("Control"));
    source.m_displayName(std::string("Ctrl"));
    source.m_derivated(std::string("BASE"));
    source.m_offset("0x10");
    source.m_size("16");
    source.m_dim("4");
    source.m_dimIncrement("4");
    source.m_dimIndex = "0-3";
    // A non-null block, so that the null pointer in the copy shows that fields are neither copied
    // nor shared.
    source.m_fields = std::make_shared<Fields>();

    const Register copy(source);
    EXPECT_EQ(copy.m_name(), "CTRL");
    EXPECT_EQ(copy.m_e_access, Register::AccessType::ReadOnly);
    EXPECT_EQ(copy.m_e_readAction, Register::ReadActionType::Clear);
    EXPECT_EQ(copy.m_description(), "Control");
    EXPECT_EQ(copy.m_displayName(), "Ctrl");
    EXPECT_EQ(copy.m_derivated(), "BASE");
    EXPECT_EQ(copy.m_offset(), "0x10");
    EXPECT_EQ(copy.m_i_size, 16u);
    EXPECT_EQ(copy.m_i_dim, 4u);
    EXPECT_EQ(copy.m_i_dimIncrement, 4u);
    // The index list is left behind although dim and increment are copied, so code that needs it
    // must read it from the source.
    EXPECT_EQ(copy.m_dimIndex, std::nullopt);
    EXPECT_EQ(copy.m_fields, nullptr);
}

}  // namespace
}  // namespace tessaly
