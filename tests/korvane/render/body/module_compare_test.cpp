/*
 * Checks which differences between two module bodies matter when modules are compared. Body builds
 * the same small tree on each call, a table entry alters one copy through a callback, and the test
 * compares it with an unaltered copy. The contents comparison ignores the module's name while
 * Module::Compare takes it into account, so an entry carries two expected results. The callbacks
 * reach into the tree by fixed positions, so the accessors below depend on the layout that Body
 * builds.
 */
#include <gtest/gtest.h>

#include <functional>

#include "korvane/render/body/body_builder.hpp"

namespace korvane::test {
namespace {

// A body of one unnamed grouping with a slice, and a named grouping with a second slice.
Module Body(const std::string& name, const std::function<void(Module&)>& change = {}) {
    std::vector<Field> fields;
    fields.push_back(MakeField("EN", 0, 0, "Enable", {{0, "Off"}, {1, "On"}}));
    fields.push_back(MakeField("MODE", 2, 1, "Mode"));
    Module module = MakeModule(
        name, ItemList(MakeSlice(0x0, {MakeRegister("CTRL", "Control", fields)}),
                       MakeGroup("CH", ItemList(MakeSlice(0x10, {Plain("DATA", "Data")})))));
    // Entries that alter nothing pass {}, and calling an empty std::function would throw
    // std::bad_function_call.
    if (change) change(module);
    return module;
}

SubModuleContainer& FirstSlice(Module& m) {
    // Item 0 has to be the slice still: std::get throws std::bad_variant_access when the item
    // holds the other alternative. The entry that swaps items 0 and 1 therefore uses no accessor
    // afterwards.
    return *std::get<std::unique_ptr<SubModuleContainer>>(m.SubModules->Items[0]);
}
SubModule& Group(Module& m) {
    return *std::get<std::unique_ptr<SubModule>>(m.SubModules->Items[1]);
}
Register& Ctrl(Module& m) { return FirstSlice(m).registers->Items[0]; }

struct CompareCase {
    const char* name;
    std::string otherName;
    std::function<void(Module&)> change;
    // Expected in both directions and without regard to the module name: the same body under UART1
    // and USART1 gives true.
    bool contentsEqual;
    // In the entries below a name may differ in its number but not in its stem: UART2 equals
    // UART1, USART1 does not.
    bool equal;  // Module::Compare
};

const CompareCase kCompareCases[] = {
    {"SameBodyOtherNumber", "UART2", {}, true, true},
    {"SameBodyOtherStem", "USART1", {}, true, false},
    {"SubModuleNamesDoNotCount", "UART1", [](Module& m) { Group(m).setName("OTHER"); }, true, true},
    {"SliceOffsetsDoNotCount", "UART1", [](Module& m) { FirstSlice(m).mOffset = 0x400; }, true,
     true},
    // A shared body carries its slices' conditions, so bodies of a merged model under other
    // conditions differ; the same devices in another order do not.
    {"SliceConditionsCount", "UART1",
     [](Module& m) { FirstSlice(m).sifCondition = "cpuis(\"A\")"; }, false, false},

    {"FieldOrderDoesNotCount", "UART1",
     [](Module& m) {
         auto& items = Ctrl(m).Fields->Items;
         std::swap(items[0], items[1]);
     },
     true, true},
    {"ValueOrderDoesNotCount", "UART1",
     [](Module& m) {
         auto& values = Ctrl(m).Fields->Items[0].Values->Items;
         std::swap(values[0], values[1]);
     },
     true, true},
    {"SliceAccessCounts", "UART1",
     [](Module& m) { FirstSlice(m).mAccess = Access::AccessReadOnly; }, false, false},
    {"RegisterOffsetCounts", "UART1", [](Module& m) { Ctrl(m).mOffset = 4; }, false, false},
    {"FieldRangeCounts", "UART1", [](Module& m) { Ctrl(m).Fields->Items[1].mUpperRange = 3; },
     false, false},
    {"ValueTextCounts", "UART1",
     [](Module& m) { Ctrl(m).Fields->Items[0].Values->Items[1].setDescription("Enabled"); }, false,
     false},
    {"ExtraItemCounts", "UART1",
     [](Module& m) { m.SubModules->Items.push_back(MakeSlice(0x20, {Plain("X")})); }, false, false},
    {"SubModuleAgainstSliceCounts", "UART1",
     [](Module& m) { std::swap(m.SubModules->Items[0], m.SubModules->Items[1]); }, false, false},
    {"AbsentRootAgainstPresentRoot", "UART1", [](Module& m) { m.SubModules.reset(); }, false,
     false},
};

// Named by what it is, not by its bytes, so that a failure reads the same in every build.
void PrintTo(const CompareCase& c, std::ostream* os) { *os << c.name; }

class ModuleCompare : public testing::TestWithParam<CompareCase> {};

TEST_P(ModuleCompare, ComparesBodies) {
    const CompareCase& c = GetParam();
    const Module one = Body("UART1");
    const Module other = Body(c.otherName, c.change);
    EXPECT_EQ(one.CompareContents(other), c.contentsEqual);
    // Asked from both sides because a search for one body's items in the other would miss a
    // surplus: with ExtraItemCounts, both slices and groups of the smaller body are found in the
    // larger one.
    EXPECT_EQ(other.CompareContents(one), c.contentsEqual);
    EXPECT_EQ(one.Compare(other), c.equal);
}

INSTANTIATE_TEST_SUITE_P(Bodies, ModuleCompare, testing::ValuesIn(kCompareCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ModuleCompare, SliceConditionsNamingTheSameDevicesInAnotherOrderAreEqual) {
    const Module one =
        Body("UART1", [](Module& m) { FirstSlice(m).sifCondition = "cpuis(\"A\")||cpuis(\"B\")"; });
    const Module other =
        Body("UART2", [](Module& m) { FirstSlice(m).sifCondition = "cpuis(\"B\")||cpuis(\"A\")"; });
    EXPECT_TRUE(one.CompareContents(other));
    EXPECT_TRUE(one.Compare(other));
}

TEST(ModuleCompare, AModuleEqualsItself) {
    Module module;
    EXPECT_TRUE(module.CompareContents(module));
    Module other;
    EXPECT_TRUE(module.CompareContents(other));  // both roots absent
}

TEST(ModuleCompare, AddAddresses) {
    EXPECT_EQ(Module::AddAddresses("0x10", "0x4"), "0x14");
    // Blanks inside and after the digits are ignored, so the first text reads as 0xFF.
    EXPECT_EQ(Module::AddAddresses("0x FF ", "0x1"), "0x100");
    // The sum wraps at 64 bits: 2^64 - 1 plus 2 leaves 1.
    EXPECT_EQ(Module::AddAddresses("0xFFFFFFFFFFFFFFFF", "0x2"), "0x1");
}

}  // namespace
}  // namespace korvane::test
