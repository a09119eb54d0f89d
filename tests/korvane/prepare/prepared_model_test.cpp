#include "prepare/prepared_model.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "korvane/exception.hpp"
#include "korvane/settings.hpp"
#include "support/model_builder.hpp"

namespace korvane {
namespace {

using namespace test::build;

const SubSystemContainer& InstanceAt(const SubSystem& sub, std::size_t index) {
    return *std::get<std::unique_ptr<SubSystemContainer>>(sub.Items.at(index));
}

const SubSystem& NestedAt(const SubSystem& sub, std::size_t index) {
    return *std::get<std::unique_ptr<SubSystem>>(sub.Items.at(index));
}

bool Compiled(const Module& module) {
    const auto& slice = std::get<std::unique_ptr<SubModuleContainer>>(module.SubModules->Items[0]);
    return slice->registers->Items[0].Fields->Items[0].mValuesCompiled.has_value();
}

std::vector<Module> Modules() {
    std::vector<Module> modules;
    modules.push_back(Mod("m0", "UART", Slice(0, "CR")));
    modules.push_back(Mod("m1", "PORT", Slice(0, "ODR")));
    modules.push_back(Mod("m2", "SPARE", Slice(0, "X")));
    return modules;
}

TEST(Prepare, MakesEveryModelChangeBeforeWriting) {
    QuarlinXML model = Device("CHIP", Modules(), Sub("serx0", Inst("UART", "0x1000", "m0")),
                              Sub("serx1", Inst("UART", "0x2000", "m0")),
                              Sub("gpio", Nested("porta", Inst("PORT", "0x3000", "m1"))), Sub(""));
    const PreparedModel prepared = Prepare(model, QuarlinXMLCompilationSettings{});

    // Neighbours with one stem are joined; the display names are set.
    ASSERT_EQ(model.mSubSystems.size(), 3U);
    const SubSystem& uart = model.mSubSystems[0];
    EXPECT_EQ(uart.Name(), "SERX (UART)");
    ASSERT_EQ(uart.Items.size(), 2U);
    const SubSystem& gpio = model.mSubSystems[1];
    const SubSystem& port = NestedAt(gpio, 0);
    EXPECT_EQ(port.Name(), "PORTA");
    // The nested tree opens: its name, before upper-casing, is not that of its only instance.
    EXPECT_TRUE(prepared.CanOpen(port));

    // The unnamed subsystem stays in the model but is not written.
    EXPECT_TRUE(prepared.IsWritten(0));
    EXPECT_TRUE(prepared.IsWritten(1));
    EXPECT_FALSE(prepared.IsWritten(2));

    // Instances are bound to the model's own modules, whose fields are compiled; a module no
    // written instance uses is left as it was.
    EXPECT_EQ(&prepared.ModuleOf(InstanceAt(uart, 0)), &model.mComponents[0]);
    EXPECT_EQ(&prepared.ModuleOf(InstanceAt(uart, 1)), &model.mComponents[0]);
    EXPECT_EQ(&prepared.ModuleOf(InstanceAt(port, 0)), &model.mComponents[1]);
    EXPECT_TRUE(Compiled(model.mComponents[0]));
    EXPECT_TRUE(Compiled(model.mComponents[1]));
    EXPECT_FALSE(Compiled(model.mComponents[2]));
    // The model's own binding pointers are not used for this.
    EXPECT_EQ(InstanceAt(uart, 0).corresponding_module, nullptr);
}

TEST(Prepare, BindsAModuleOfAnotherModelToACopyAndLeavesTheOriginal) {
    std::vector<Module> elsewhere = Modules();
    QuarlinXML model = Device("CHIP", Modules(), Sub("uart", Inst("UART", "0x1000", "m0")));
    std::get<std::unique_ptr<SubSystemContainer>>(model.mSubSystems[0].Items[0])
        ->corresponding_module = &elsewhere[1];
    const PreparedModel prepared = Prepare(model, QuarlinXMLCompilationSettings{});
    const Module& bound = prepared.ModuleOf(InstanceAt(model.mSubSystems[0], 0));
    EXPECT_NE(&bound, &elsewhere[1]);
    EXPECT_EQ(bound.ShortName, "PORT");
    EXPECT_TRUE(Compiled(bound));
    EXPECT_FALSE(Compiled(elsewhere[1]));
}

TEST(Prepare, RefusesAFieldItCannotCompileNamingRegisterAndModule) {
    std::vector<Module> modules = Modules();
    // A 128-bit register, inside a group, where the model's validation does not look.
    std::vector<Register> registers;
    registers.push_back(Reg("CR", {"EN"}, 16));
    registers[0].Fields->Items[0].setRange("70:0");
    modules[0].SubModules->Items.clear();
    modules[0].SubModules->Items.push_back(Group("G", Slice(0, std::move(registers))));
    QuarlinXML model =
        Device("CHIP", std::move(modules), Sub("uart", Inst("UART", "0x1000", "m0")));
    try {
        (void)Prepare(model, QuarlinXMLCompilationSettings{});
        FAIL() << "no exception";
    } catch (const QuarlinXMLException& e) {
        EXPECT_NE(e.Message.find("wider than 64 bits"), std::string::npos) << e.Message;
        EXPECT_NE(e.Message.find("Register 'CR' of module 'UART'."), std::string::npos)
            << e.Message;
    }
}

}  // namespace
}  // namespace korvane
