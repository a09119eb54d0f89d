/*
 * Builds small register models in memory, renders them and compares both outputs, per and ph, with
 * stored golden files. The module functions return a fresh model by value; a test passes it with
 * its Settings to Render, and ExpectBodyMatchesGolden checks the result. Tests that share a module
 * function vary the settings or the access alone, so a difference between their golden files comes
 * from that one change. One test renders nothing and asks for the automatic column count directly.
 */
#include <gtest/gtest.h>

#include "korvane/render/body/body_builder.hpp"
#include "support/golden.hpp"

namespace korvane::test {
namespace {

using Settings = QuarlinXMLCompilationSettings;

// The name is the part of the path that both outputs share, so a new example needs two golden
// entries: channels_repeat is checked against golden/body/channels_repeat/per and
// golden/body/channels_repeat/ph.
void ExpectBodyMatchesGolden(const Rendered& out, const std::string& name) {
    ExpectMatchesGolden(out.per, "golden/body/" + name + "/per");
    ExpectMatchesGolden(out.ph, "golden/body/" + name + "/ph");
}

// The module of the sub-module example: two plain slices, then CH[0] .. CH[2] 0x20 apart.
Module ChannelModule() {
    std::vector<SubModuleItem> root;
    root.push_back(MakeGroup(std::nullopt, ItemList(MakeSlice(0x0, {Plain("CFG", "Configuration")}),
                                                    MakeSlice(0x4, {Plain("STAT", "Status")}))));
    for (int i = 0; i < 3; ++i) {
        // The index gives both name and offset: CH[0], CH[1] and CH[2] land at 0x100, 0x120 and
        // 0x140. Everything else in the three groups is equal.
        root.push_back(MakeGroup("CH[" + std::to_string(i) + "]",
                                 ItemList(MakeSlice(0x100 + 0x20 * i, {Plain("CCR", "Channel")}))));
    }
    return MakeModule("TIM", std::move(root));
}

TEST(BodyWorkedExamples, SubModulesWithRepeatCommands) {
    Settings settings;
    // Repeat commands are off by default, so they must be asked for here; the next test renders
    // the same module without them.
    settings.useRepeatCommands = true;
    Module module = ChannelModule();
    ExpectBodyMatchesGolden(Render(module, settings), "channels_repeat");
}

TEST(BodyWorkedExamples, SubModulesWithoutRepeatCommands) {
    Settings settings;
    Module module = ChannelModule();
    ExpectBodyMatchesGolden(Render(module, settings), "channels_plain");
}

// The register of the register block example: CTRL at 0x4 with EN, MODE and DATA.
Module ControlModule(Access access = Access::AccessReadWrite) {
    std::vector<Field> fields;
    // MakeField takes the high bit before the low one: MODE at 2, 1 is two bits wide, DATA at 15,
    // 8 is eight.
    fields.push_back(MakeField("EN", 0, 0, "Enable"));
    fields.push_back(
        MakeField("MODE", 2, 1, "Mode select",
                  {{0, "OFF: Disabled"}, {1, "RUN: Running"}, {3, "TEST: Test mode"}}));
    fields.push_back(MakeField("DATA", 15, 8, "Data byte"));
    std::vector<Register> regs;
    regs.push_back(MakeRegister("CTRL", "Control register", std::move(fields)));
    // The access is given to the slice and not to the fields, so a caller can change it and leave
    // the rest of the model equal.
    return MakeModule("CTL", ItemList(MakeSlice(0x4, std::move(regs), access)));
}

struct ColumnCase {
    // Also becomes the test's name, so it must be unique in the suite and hold only letters,
    // digits and underscores.
    const char* golden;
    std::uint32_t columns;
};

// Named by what it is, not by its bytes, so that a failure reads the same in every build.
void PrintTo(const ColumnCase& c, std::ostream* os) { *os << c.golden; }

class ControlColumns : public testing::TestWithParam<ColumnCase> {};

TEST_P(ControlColumns, MatchesGolden) {
    Settings settings;
    settings.setColumnsCountInRow(GetParam().columns);
    Module module = ControlModule();
    ExpectBodyMatchesGolden(Render(module, settings), GetParam().golden);
}

INSTANTIATE_TEST_SUITE_P(Columns, ControlColumns,
                         testing::Values(ColumnCase{"ctrl_columns_1", 1},
                                         ColumnCase{"ctrl_columns_2", 2},
                                         ColumnCase{"ctrl_columns_3", 3},
                                         ColumnCase{"ctrl_columns_auto", 6}),
                         [](const auto& info) { return std::string(info.param.golden); });

TEST(BodyWorkedExamples, AutomaticColumnCountOfTheControlRegister) {
    Settings settings;
    Module module = ControlModule();
    // These are plain pointers into the module, which keeps ownership and has to outlive the
    // block. std::get throws if the first item is not a slice.
    std::vector<SubModuleContainer*> block{
        std::get<std::unique_ptr<SubModuleContainer>>(module.SubModules->Items[0]).get()};
    // Nothing is rendered in this test, so the fields are compiled by hand before the column count
    // is asked for.
    block[0]->registers->Items[0].Fields->CompileFields(settings);
    EXPECT_EQ(Module::setMaximumNumberOfColumnsInRowForThisModule(block, 4), 99);
}

TEST(BodyWorkedExamples, ReadOnlyAndHiddenSlices) {
    Settings settings;
    Module readOnly = ControlModule(Access::AccessReadOnly);
    ExpectBodyMatchesGolden(Render(readOnly, settings), "ctrl_read_only");
    Module hidden = ControlModule(Access::AccessHidden);
    ExpectBodyMatchesGolden(Render(hidden, settings), "ctrl_hidden");
}

TEST(BodyWorkedExamples, RegisterRepeatWithStrings) {
    Settings settings;
    settings.useRepeatCommands = true;
    std::vector<SubModuleItem> slices;
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        // Name and description both carry the index here, as in REG1 with "Register 1" at 0x14. In
        // the increment test below only the name changes and the description stays "Channel".
        slices.push_back(MakeSlice(0x10 + 4 * i, {Plain("REG" + n, "Register " + n)}));
    }
    Module module = MakeModule("REGS", std::move(slices));
    ExpectBodyMatchesGolden(Render(module, settings), "register_repeat_strings");
}

TEST(BodyWorkedExamples, RegisterRepeatWithIncrement) {
    Settings settings;
    settings.useRepeatCommands = true;
    std::vector<SubModuleItem> slices;
    for (int i = 0; i < 8; ++i) {
        slices.push_back(MakeSlice(0x20 * i, {Plain("CH[" + std::to_string(i) + "]", "Channel")}));
    }
    Module module = MakeModule("CHS", std::move(slices));
    ExpectBodyMatchesGolden(Render(module, settings), "register_repeat_increment");
}

// The bit-field line examples, compiled from the model as a body would be.
Module FieldLineModule() {
    const std::vector<std::pair<std::uint32_t, std::string>> modes{
        {0, "OFF: Disabled"}, {1, "RUN: Running"}, {3, "TEST: Test mode"}};
    std::vector<Field> ctrl;
    ctrl.push_back(MakeField("EN", 0, 0, "Enable"));
    ctrl.push_back(MakeField("MODE", 2, 1, "Mode select", modes));
    ctrl.push_back(MakeField("IF", 3, 3, "Interrupt flag"));
    // back() is the field pushed last, so each setter has to follow its own push_back; a field
    // added in between would get the attribute instead.
    ctrl.back().setMModifiedWriteValues("oneToClear");
    ctrl.push_back(MakeField("EV", 4, 4, "Event. Set by hardware"));
    ctrl.back().setMAccess("RW_EventFld");
    ctrl.push_back(MakeField("PSC", 15, 8, "Prescaler 1: Div2 2: Div4"));
    ctrl.push_back(MakeField("DATA", 31, 16, "Data"));
    std::vector<Field> stat;
    stat.push_back(MakeField("MODE", 2, 1, "Mode select", modes));
    stat.back().setMRGAccess("Read_Only");
    stat.push_back(MakeField("WS", 5, 5, "Write special"));
    stat.back().setMAccess("W_Special");
    stat.push_back(MakeField("V", 15, 7, "Value"));
    std::vector<Field> flags;
    flags.push_back(MakeField("F", 7, 7, "Flag"));
    flags.push_back(MakeField("EN", 0, 0));
    std::vector<Register> regs;
    regs.push_back(MakeRegister("CTRL", "Control register", std::move(ctrl)));
    // The last two arguments are size in bytes and offset: STAT takes two bytes at 4 and FLAGS one
    // byte at 6, directly behind the four bytes of CTRL.
    regs.push_back(MakeRegister("STAT", "Status register", std::move(stat), 2, 4));
    regs.push_back(MakeRegister("FLAGS", "Flags", std::move(flags), 1, 6));
    return MakeModule("FLD", ItemList(MakeSlice(0x0, std::move(regs))));
}

TEST(BodyWorkedExamples, BitFieldLines) {
    Settings settings;
    Module module = FieldLineModule();
    ExpectBodyMatchesGolden(Render(module, settings), "field_lines");
}

}  // namespace
}  // namespace korvane::test
