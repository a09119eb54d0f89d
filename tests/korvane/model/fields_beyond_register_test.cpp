/*
 * Builds a module with one register by hand, runs LeaveOutFieldsBeyondRegisters on it, and reads
 * the remaining fields and the queued messages. The function edits the modules in place, so the
 * results come from the same vector that went in. In the table the field WIDE gets the range under
 * test, while EN stays as built and shows that a neighbouring field survives. A separate test
 * takes away a register's last field.
 */
#include "model/fields_beyond_register.hpp"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "support/model_builder.hpp"

namespace korvane {
namespace {

using namespace test::build;

struct Case {
    std::string name;
    // The limit in bits is eight times this: 4 bytes hold bits 0 to 31, 1 byte holds bits 0 to 7.
    std::uint32_t registerBytes;
    std::uint16_t upper, lower;
    bool nested;          // the slice stands in a SubSlices grouping
    bool kept;            // the field stays in the register
    std::string warning;  // empty: none
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class FieldsBeyondRegister : public testing::TestWithParam<Case> {};

TEST_P(FieldsBeyondRegister, AreLeftOutWithAWarning) {
    const Case& c = GetParam();
    Register reg = Reg("CTRL", {"EN", "WIDE"}, c.registerBytes);
    reg.Fields->Items[1].mUpperRange = c.upper;
    reg.Fields->Items[1].mLowerRange = c.lower;
    std::vector<Register> registers;
    registers.push_back(std::move(reg));
    std::vector<Module> modules;
    if (c.nested) {
        // The extra group puts the slice one level deeper, so a pass that looks just at the
        // module's direct items would miss the field.
        modules.push_back(Mod("m0", "TIMER", Group("inner", Slice(0, std::move(registers)))));
    } else {
        modules.push_back(Mod("m0", "TIMER", Slice(0, std::move(registers))));
    }

    MessageQueue messages;
    std::mutex mutex;
    model::LeaveOutFieldsBeyondRegisters(modules, &messages, &mutex);

    const SubModule& slices = *modules[0].SubModules;
    const SubModuleItem& item =
        c.nested ? std::get<std::unique_ptr<SubModule>>(slices.Items[0])->Items[0]
                 : slices.Items[0];
    const Register& after =
        std::get<std::unique_ptr<SubModuleContainer>>(item)->registers->Items[0];
    // EN stays in each case of the table, so the field list must still be there; the assertion
    // also guards the dereference below.
    ASSERT_TRUE(after.Fields);
    std::vector<std::string> names;
    for (const Field& field : after.Fields->Items) names.push_back(field.ShortName.value_or(""));
    const std::vector<std::string> want =
        c.kept ? std::vector<std::string>{"EN", "WIDE"} : std::vector<std::string>{"EN"};
    EXPECT_EQ(names, want);
    // The whole queue is compared: a kept field must add no message, and a left-out one exactly
    // one.
    const MessageQueue warnings = c.warning.empty() ? MessageQueue{} : MessageQueue{c.warning};
    EXPECT_EQ(messages, warnings);
}

// With 1 byte, bits 6 to 9 start inside the register and end outside; the field goes as a whole
// and is not cut to bits 6 and 7. The reversed range has its upper bit 3 inside 32 bits, so it
// stays without a warning although its lower bit is 40.
INSTANTIATE_TEST_SUITE_P(
    Fields, FieldsBeyondRegister,
    testing::Values(
        Case{"TopBitOfTheRegister", 4, 31, 28, false, true, ""},
        Case{"WhollyAbove", 4, 43, 40, false, false,
             "Warning: Field 'WIDE' of register 'CTRL' in peripheral 'TIMER' lies beyond the "
             "register's 32 bits (bits 40 to 43); it is left out."},
        Case{"CrossingTheTop", 1, 9, 6, true, false,
             "Warning: Field 'WIDE' of register 'CTRL' in peripheral 'TIMER' lies beyond the "
             "register's 8 bits (bits 6 to 9); it is left out."},
        Case{"ReversedRangeIsLeftToTheValidation", 4, 3, 40, false, true, ""}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(FieldsBeyondRegister, ARegisterLeftWithoutFieldsHasNone) {
    Register reg = Reg("CTRL", {"HIGH"}, 2);
    // Two bytes end at bit 15, so bit 16 is the first one outside.
    reg.Fields->Items[0].mUpperRange = 16;
    reg.Fields->Items[0].mLowerRange = 16;
    std::vector<Register> registers;
    registers.push_back(std::move(reg));
    std::vector<Module> modules;
    modules.push_back(Mod("m0", "", Slice(0, std::move(registers))));
    MessageQueue messages;
    std::mutex mutex;
    model::LeaveOutFieldsBeyondRegisters(modules, &messages, &mutex);
    const auto& slice =
        std::get<std::unique_ptr<SubModuleContainer>>(modules[0].SubModules->Items[0]);
    // The optional itself is empty, not a list with no items.
    EXPECT_FALSE(slice->registers->Items[0].Fields);
    // Without a short name the module's id names the peripheral.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("in peripheral 'm0'"), std::string::npos) << messages[0];
}

}  // namespace
}  // namespace korvane
