/*
 * Merges the same two timer devices afresh for each case, damages the merged tree in one chosen
 * way, and compares what each device then sees with that device loaded on its own. The damage is a
 * function in the table; beside it stand the differences expected on each device and the
 * complaints about the conditions. The helpers reach slices and instances by position, so the
 * cases depend on the order the merge gives these fixtures.
 */
#include "support/family_projection.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "korvane/quarlin_xml.hpp"
#include "support/intermediate_dir.hpp"

// The projection check must catch a merge that shows a device too much or too little.
namespace korvane {
namespace {

QuarlinXML Timers(std::size_t i) {
    return test::LoadIntermediateDirectory(
        i == 0 ? "data/merge/timers/chipa" : "data/merge/timers/chipb", i == 0 ? "CHIPA" : "CHIPB");
}

// Looks in the module's first group. std::get throws if an item is of another kind, so a fixture
// of another shape fails the test. The reference points into the model, so edits through it change
// the merged tree.
SubModuleContainer& SliceOf(QuarlinXML& model, std::size_t module, std::size_t slice) {
    auto& group =
        *std::get<std::unique_ptr<SubModule>>(model.mComponents[module].SubModules->Items[0]);
    return *std::get<std::unique_ptr<SubModuleContainer>>(group.Items[slice]);
}

SubSystemContainer& InstanceOf(QuarlinXML& model, std::size_t item) {
    return *std::get<std::unique_ptr<SubSystemContainer>>(model.mSubSystems[0].Items[item]);
}

struct Tampering {
    const char* name;
    std::function<void(QuarlinXML&)> tamper;
    std::vector<std::string> chipa;  // differences seen on CHIPA
    std::vector<std::string> chipb;  // differences seen on CHIPB
    std::vector<std::string> conditions;
};

TEST(FamilyProjection, ReportsEveryTamperingOfAMergedModel) {
    const std::string tim0 = "subsystem Timers/instance TIM0 (Timer) at 0x1000/group /group ";
    const std::vector<Tampering> cases = {
        {"untouched", [](QuarlinXML&) {}, {}, {}, {}},
        {"slice loses a device",
         [](QuarlinXML& m) {
             SliceOf(m, 0, 1).sifCondition = "cpuis(\"CHIPA\")";
             // The count goes with the condition: one cpuis term, one device. Keeping the two in
             // step leaves the lost slice as this case's sole problem.
             SliceOf(m, 0, 1).sifElements = 1;
         },
         {},
         {"CHIPB/" + tim0 + ": slice at 0x24 (CNT) of the device is lost"},
         {}},
        {"slice shown on a device that lacks it",
         [](QuarlinXML& m) {
             // A copy of the CNT slice, which is why the message names CNT at the new offset 0x28.
             // Its condition names CHIPB alone, so CHIPA reports nothing.
             auto extra = std::make_unique<SubModuleContainer>(SliceOf(m, 0, 1));
             extra->mOffset = 0x28;
             extra->sifCondition = "cpuis(\"CHIPB\")";
             extra->sifElements = 1;
             std::get<std::unique_ptr<SubModule>>(m.mComponents[0].SubModules->Items[0])
                 ->Items.push_back(std::move(extra));
         },
         {},
         {"CHIPB/" + tim0 + ": slice at 0x28 (CNT) is shown but not the device's"},
         {}},
        {"instance at the wrong base",
         [](QuarlinXML& m) { InstanceOf(m, 2).base = "0x3004"; },
         {},
         {"CHIPB/subsystem Timers: instance TIM1 (Timer) at 0x3004 is shown but the device has "
          "no such element",
          "CHIPB/subsystem Timers: instance TIM1 (Timer) at 0x3000 of the device is not shown"},
         {}},
        {"condition without device and wrong count",
         [](QuarlinXML& m) {
             // One real device and one unknown one. The count stays at 1 while the condition has
             // two terms, so this line yields two complaints.
             InstanceOf(m, 1).sifCondition = "cpuis(\"CHIPA\")||cpuis(\"CHIPX\")";
             InstanceOf(m, 0).sifElements = 3;
             // Without a condition the instance is shown on every device. CHIPB has it anyway;
             // CHIPA gains a TIM1 at 0x3000 that it lacks.
             InstanceOf(m, 2).sifCondition.clear();
             InstanceOf(m, 2).sifElements = 0;
         },
         {"CHIPA/subsystem Timers: instance TIM1 (Timer) at 0x3000 is shown but the device has "
          "no such element"},
         {},
         {"instance /Timers/TIM0 counts 3 devices in cpuis(\"CHIPA\")||cpuis(\"CHIPB\")",
          "instance /Timers/TIM1 names no device: cpuis(\"CHIPX\")",
          "instance /Timers/TIM1 counts 1 devices in cpuis(\"CHIPA\")||cpuis(\"CHIPX\")",
          "instance /Timers/TIM1 has no condition"}},
        {"instances of one device in another order",
         [](QuarlinXML& m) { std::swap(m.mSubSystems[0].Items[0], m.mSubSystems[0].Items[1]); },
         {"CHIPA/subsystem Timers: elements are shown in another order than the device's"},
         {},
         {}},
    };
    for (const Tampering& c : cases) {
        // The tampering changes the model, so each case needs its own merge.
        QuarlinXML merged = test::MergeFamily(Timers, 2);
        c.tamper(merged);
        EXPECT_EQ(test::ProjectionDifferences(merged, Timers(0)), c.chipa) << c.name;
        EXPECT_EQ(test::ProjectionDifferences(merged, Timers(1)), c.chipb) << c.name;
        EXPECT_EQ(test::ConditionProblems(merged, {"CHIPA", "CHIPB"}), c.conditions) << c.name;
    }
}

}  // namespace
}  // namespace korvane
