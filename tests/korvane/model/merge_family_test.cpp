/*
 * Merges models of several devices and checks the outcome through text dumps. The parameterised
 * tests load devices from directories by index and compare the merged dump with a golden file, or
 * check what a single device sees of the merge. The plain tests build small models in memory and
 * call the merge steps directly. UpdateFrom changes its target in place, so those tests take a
 * dump before the call and compare it with one taken afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvane/exception.hpp"
#include "korvane/quarlin_xml.hpp"
#include "support/expect_message.hpp"
#include "support/family_projection.hpp"
#include "support/golden.hpp"
#include "support/intermediate_dir.hpp"
#include "support/model_builder.hpp"
#include "support/model_dump.hpp"

namespace korvane {
namespace {

using namespace test::build;

// The order of the devices is part of the case: the loader's index i is entry i here, and the
// first device's name goes into both the test name and the golden file name.
struct Family {
    std::string name;
    std::vector<std::pair<std::string, std::string>> devices;  // directory, device name
};

std::ostream& operator<<(std::ostream& out, const Family& f) { return out << f.name; }

class LoadedFamily : public ::testing::TestWithParam<Family> {
protected:
    // The lambda keeps its own copy of the family, so it does not depend on the fixture. An index
    // past the end throws from at().
    test::DeviceLoader Loader() const {
        return [family = GetParam()](std::size_t i) {
            const auto& [dir, device] = family.devices.at(i);
            return test::LoadIntermediateDirectory("data/merge/" + family.name + "/" + dir, device);
        };
    }
};

TEST_P(LoadedFamily, EveryDeviceSeesExactlyItsOwnModel) {
    test::ExpectFamilyProjects(Loader(), GetParam().devices.size());
}

// The merged model depends on which device comes first, so the golden name holds it: "family" is
// compared with family_family_DEVA.txt in one order and family_family_DEVB.txt in the other.
TEST_P(LoadedFamily, MergedModelMatchesGolden) {
    const QuarlinXML merged = test::MergeFamily(Loader(), GetParam().devices.size());
    test::ExpectMatchesGolden(
        test::DumpModel(merged),
        "golden/merge/family_" + GetParam().name + "_" + GetParam().devices[0].second + ".txt");
}

// Test names must be unique within a suite. "family" is listed twice, in both orders, and only the
// first device's name keeps the two apart.
INSTANTIATE_TEST_SUITE_P(
    Merge, LoadedFamily,
    ::testing::Values(Family{"timers", {{"chipa", "CHIPA"}, {"chipb", "CHIPB"}}},
                      Family{"family", {{"deva", "DEVA"}, {"devb", "DEVB"}}},
                      Family{"family", {{"devb", "DEVB"}, {"deva", "DEVA"}}}),
    [](const auto& info) { return info.param.name + "_" + info.param.devices[0].second; });

// Instances refer to modules by id, so the ids given to Inst must match those given to Mod. Tests
// below rely on GPIOA being the first item and having a single unnamed group.
QuarlinXML TwoPorts(const std::string& device) {
    return Device(device,
                  {Mod("xml0", "GPIOA", Group("", Slice(0x0, "MODER"))),
                   Mod("xml1", "GPIOB", Group("", Slice(0x0, "MODER"), Slice(0x4, "IDR")))},
                  Sub("GPIO", Inst("GPIOA", "0x4000", "xml0"), Inst("GPIOB", "0x4400", "xml1")));
}

// Target and source are the same object here, which must pass without an exception. A separate
// model that merely has the same name is refused, as the test on repeated names shows.
TEST(Merge, MergingAModelIntoItselfChangesNothing) {
    QuarlinXML model = TwoPorts("DEVA");
    const std::string before = test::DumpModel(model);
    model.UpdateFrom(model);
    EXPECT_EQ(test::DumpModel(model), before);
}

// The names of both sides are checked: in the "DEV|A" row the fault lies with the target, and the
// message names the target.
TEST(Merge, DeviceNamesThatAConditionCannotHoldAreRefused) {
    struct Case {
        std::string mine, theirs, message;
    };
    const std::string tail =
        "': a condition cannot name it (quote, bar, backslash, control or "
        "non-ASCII character)";
    // In the last row the hex escape ends at 89 because V is not a hex digit. A name going on with
    // a letter from A to F there would be swallowed by the escape.
    const std::vector<Case> cases = {
        {"DEVA", "DEV\"B", "Cannot merge device 'DEV\"B" + tail},
        {"DEV|A", "DEVB", "Cannot merge device 'DEV|A" + tail},
        {"DEVA", "DEVB\nsif 1", "Cannot merge device 'DEVB\nsif 1" + tail},
        {"DEVA", "DEV\\B", "Cannot merge device 'DEV\\B" + tail},
        {"DEVA", "D\xC3\x89VB", "Cannot merge device 'D\xC3\x89VB" + tail},
    };
    for (const Case& c : cases) {
        QuarlinXML mine = TwoPorts(c.mine);
        QuarlinXML theirs = TwoPorts(c.theirs);
        // Taken before the call that throws, to show that a refusal leaves the target as it was.
        const std::string before = test::DumpModel(mine);
        EXPECT_THROW_MSG(mine.UpdateFrom(theirs), QuarlinXMLException, c.message) << c.theirs;
        EXPECT_EQ(test::DumpModel(mine), before);
    }
    // Names of the converter's kind merge.
    QuarlinXML mine = TwoPorts("STM32F401");
    // Lower case, digits, underscore, hyphen and dot are all accepted.
    QuarlinXML theirs = TwoPorts("nrf52840_xxAA-1.0");
    EXPECT_NO_THROW(mine.UpdateFrom(theirs));
}

// Conditions count devices by name: a device merged twice would blend its two models and be
// counted twice, so the second time is refused before anything changes.
TEST(Merge, ADeviceNameTwiceInOneMergeIsRefused) {
    struct Case {
        std::vector<std::string> devices;
        std::string refused;  // the device named by the refusal; empty when all merge
    };
    // A repeated name stands last in its list, which the index check in the loop relies on.
    const std::vector<Case> cases = {
        {{"DEVA", "DEVA"}, "DEVA"},         {{"DEVA", "DEVB", "DEVB"}, "DEVB"},
        {{"DEVA", "DEVB", "DEVA"}, "DEVA"}, {{"DEVA", "DEVB", "DEVC", "DEVB"}, "DEVB"},
        {{"DEVA", "DEVB", "DEVC"}, ""},
    };
    for (const Case& c : cases) {
        QuarlinXML merged = TwoPorts(c.devices.front());
        std::string refused;
        // The first device is the target, so merging starts at 1. With DEVA, DEVB, DEVA, step 1
        // merges DEVB and step 2 must throw and set refused to DEVA.
        for (std::size_t i = 1; i < c.devices.size(); ++i) {
            QuarlinXML other = TwoPorts(c.devices[i]);
            const std::string before = test::DumpModel(merged);
            try {
                merged.UpdateFrom(other);
            } catch (const QuarlinXMLException& e) {
                refused = c.devices[i];
                EXPECT_EQ(e.Message, "Cannot merge device '" + c.devices[i] +
                                         "' twice: the merge already holds a device of that name");
                EXPECT_EQ(test::DumpModel(merged), before);
                EXPECT_EQ(i, c.devices.size() - 1) << "refused too early";
            }
        }
        // Also catches a repeat that was let through, since refused then stays empty.
        EXPECT_EQ(refused, c.refused) << c.devices.size() << " devices";
    }
}

TEST(Merge, TheOtherModelIsOnlyRead) {
    QuarlinXML mine = TwoPorts("DEVA");
    // Gives the merge something to combine, a GPIOA with another slice, and something to add, a
    // USB subsystem that the target lacks.
    QuarlinXML other = Device("DEVB", {Mod("xml0", "GPIOA", Group("", Slice(0x8, "ODR")))},
                              Sub("GPIO", Inst("GPIOA", "0x4000", "xml0")),
                              Sub("USB", Inst("GPIOA", "0x9000", "xml0")));
    const std::string before = test::DumpModel(other);
    mine.UpdateFrom(other);
    EXPECT_EQ(test::DumpModel(other), before);
}

TEST(Merge, CopyConstructorBringsTheModulesOfTheSubsystemAlong) {
    QuarlinXML mine = TwoPorts("DEVA");
    const QuarlinXML other = Device(
        "DEVB", {Mod("xml1", "GPIOB", Group("", Slice(0x8, "ODR"))), Mod("xml5", "CRC", Group(""))},
        Sub("Ports", Inst("GPIOB", "0x4400", "xml1"),
            Nested("Inner", Inst("CRC", "0x10", "xml5"))));
    // The constructor gets both models because instances name their modules by id: the modules
    // behind xml1 and xml5 must reach the target too, the latter from within the nested subsystem.
    mine.mSubSystems.push_back(SubSystem(other, other.mSubSystems[0], mine));
    // GPIOB of the other model takes a fresh id: this model has a GPIOB module with its id.
    test::ExpectMatchesGolden(test::DumpModel(mine), "golden/merge/copy_constructor.txt");
}

TEST(Merge, InstanceUpdateJoinsBodiesOfTheSameShapeOnly) {
    struct Case {
        const char* name;
        Module theirs;
        bool joined;
    };
    // Shape means the groups and their names, not the slices: IDR at 0x4 joins MODER at 0x0, while
    // a second group or the name "regs" prevents joining.
    const std::vector<Case> cases = {
        {"same shape", Mod("xml0", "GPIOA", Group("", Slice(0x4, "IDR"))), true},
        {"extra cluster", Mod("xml0", "GPIOA", Group("", Slice(0x0, "MODER")), Group("CH")), false},
        {"renamed group", Mod("xml0", "GPIOA", Group("regs", Slice(0x0, "MODER"))), false},
    };
    for (const Case& c : cases) {
        QuarlinXML mine = TwoPorts("DEVA");
        QuarlinXML other = Device("DEVB", {c.theirs}, Sub("GPIO", Inst("GPIOA", "0x4000", "xml0")));
        const std::string before = test::DumpModel(mine);
        auto& instance =
            *std::get<std::unique_ptr<SubSystemContainer>>(mine.mSubSystems[0].Items[0]);
        const auto& theirs =
            *std::get<std::unique_ptr<SubSystemContainer>>(other.mSubSystems[0].Items[0]);
        // The step is called directly, so the test itself sets the condition that names the
        // target's device.
        instance.sifCondition = "cpuis(\"DEVA\")";
        EXPECT_EQ(instance.UpdateFrom(other, theirs, mine), c.joined) << c.name;
        if (!c.joined) {
            // The earlier dump was taken before the condition was set, so it must go again before
            // comparing.
            instance.sifCondition.clear();
            EXPECT_EQ(test::DumpModel(mine), before) << c.name;
        }
    }
}

}  // namespace
}  // namespace korvane
