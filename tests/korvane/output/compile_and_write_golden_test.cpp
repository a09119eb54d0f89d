/*
 * Runs compileAndWrite on complete models and compares every resulting file with a stored tree,
 * byte for byte. A table row names the folder that holds both input and expected output, and may
 * change the settings and mark parts of the model with device conditions between loading and
 * writing. The messages of the run are compared with a golden text as well. A separate test merges
 * two loaded models with UpdateFrom first, so that the conditions come from the merge and not from
 * marks set by hand.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "driver_fixture.hpp"
#include "korvane/quarlin_xml.hpp"
#include "support/golden.hpp"
#include "support/temp_dir.hpp"

namespace korvane {
namespace {

namespace fs = std::filesystem;

const std::string kChipA = "cpuis(\"CHIPA\")";
const std::string kChipB = "cpuis(\"CHIPB\")";
// Built from the two strings above, which must stay defined before it: constants in one file are
// initialised in order.
const std::string kBoth = kChipA + "||" + kChipB;

// The condition and the count belong together: one device goes with 1 and kBoth with 2, which
// equals the inputsSize of the cases that use marks.
void Mark(SubSystem& sub, const std::string& condition, int elements) {
    sub.sifCondition = condition;
    sub.sifElements = elements;
}

void MarkInstance(SubSystem& sub, const std::string& name, int occurrence,
                  const std::string& condition, int elements) {
    SubSystemContainer* instance = test::FindInstance(sub, name, occurrence);
    // A fatal assertion leaves only this helper, which is enough to keep the null pointer from
    // being used; the test itself goes on and is reported as failed.
    ASSERT_NE(instance, nullptr) << name;
    instance->sifCondition = condition;
    instance->sifElements = elements;
}

struct Case {
    std::string name;  // tests/golden/driver/<name>
    std::map<std::string, std::string> bodies;
    // Both functions may be empty, and the test then skips them: the default settings or the
    // loaded model are used unchanged.
    std::function<void(QuarlinXMLCompilationSettings&)> configure;
    std::function<void(QuarlinXML&)> prepare;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class DriverGolden : public ::testing::TestWithParam<Case> {};

TEST_P(DriverGolden, WritesEveryOutputFileByteForByte) {
    const Case& c = GetParam();
    test::TempDir temp;
    // A folder of its own below the temporary directory, so the compared tree holds nothing but
    // output.
    const fs::path out = temp.path() / "out";
    std::unique_ptr<QuarlinXML> model =
        test::LoadDriverModel("golden/driver/" + c.name + "/input/top.xml", c.bodies);
    QuarlinXMLCompilationSettings settings = test::DriverSettings(out);
    // Settings and marks must be in place before compileAndWrite, which works from both.
    if (c.configure) c.configure(settings);
    if (c.prepare) c.prepare(*model);
    MessageQueue messages;
    std::mutex mutex;
    model->compileAndWrite(settings, &messages, &mutex, "test");
    test::ExpectTreeMatchesGolden(out, "golden/driver/" + c.name + "/expected");
    // The lambda is called on the spot and ends each message with a line break, so a run without
    // messages gives an empty text.
    test::ExpectMatchesGolden(
        [&] {
            std::string all;
            for (const std::string& line : messages) all += line + "\n";
            return all;
        }(),
        "golden/driver/" + c.name + "/messages.txt");
}

// The name serves as golden folder and as test name, so it is limited to letters, digits and
// underscores. A nullptr becomes an empty function.
const Case kCases[] = {
    {"worked_example", {{"wdog", "watchdog"}}, nullptr, nullptr},
    {"merged_timers",
     {},
     [](QuarlinXMLCompilationSettings& s) { s.inputsSize = 2; },
     [](QuarlinXML& model) {
         // If the input had no subsystem, at() would throw, where operator[] would be undefined
         // behaviour.
         SubSystem& timers = model.mSubSystems.at(0);
         Mark(timers, kBoth, 2);
         MarkInstance(timers, "TIM0", 0, kBoth, 2);
         // Two instances share the name TIM1 and are told apart by occurrence, 0 and 1. Each
         // belongs to one device, while TIM0 belongs to both.
         MarkInstance(timers, "TIM1", 0, kChipA, 1);
         MarkInstance(timers, "TIM1", 1, kChipB, 1);
     }},
    {"repeat_uart",
     {},
     [](QuarlinXMLCompilationSettings& s) {
         s.useRepeatCommands = true;
         s.memoryClass = "AD";
     },
     nullptr},
    {"repeat_uart_merged",
     {},
     [](QuarlinXMLCompilationSettings& s) {
         s.useRepeatCommands = true;
         s.memoryClass = "AD";
         s.inputsSize = 2;
     },
     [](QuarlinXML& model) {
         SubSystem& uart = model.mSubSystems.at(0);
         Mark(uart, kBoth, 2);
         // Every instance gets the same condition as its subsystem, unlike the timers above, so
         // the repeated blocks don't differ by device.
         for (const char* name : {"UART0", "UART1", "UART2"}) MarkInstance(uart, name, 0, kBoth, 2);
     }},
    {"nested", {{"clk", "watchdog"}}, nullptr, nullptr},
    {"empty_model", {}, nullptr, nullptr},
    {"only_per", {}, [](QuarlinXMLCompilationSettings& s) { s.createPandPHs = false; }, nullptr},
    {"neighbour_merge", {}, nullptr, nullptr},
    // A run of three neighbours, with one name in each: their order is that of joining one by one.
    {"neighbour_run", {}, nullptr, nullptr},
    {"neighbour_apart", {{"gpioa", "watchdog"}}, nullptr, nullptr},
    {"sif_blocks",
     {},
     [](QuarlinXMLCompilationSettings& s) { s.inputsSize = 2; },
     [](QuarlinXML& model) {
         // The first two subsystems carry the same condition side by side, followed by one for
         // both devices and one for the other device.
         Mark(model.mSubSystems.at(0), kChipA, 1);
         Mark(model.mSubSystems.at(1), kChipA, 1);
         Mark(model.mSubSystems.at(2), kBoth, 2);
         Mark(model.mSubSystems.at(3), kChipB, 1);
     }},
    {"repeat_17",
     {},
     [](QuarlinXMLCompilationSettings& s) { s.useRepeatCommands = true; },
     nullptr},
    {"name_123", {}, nullptr, nullptr},
    // Across subsystems too, equal bodies share a PH file and different ones never do.
    {"distinct_bodies", {{"tim1b", "watchdog"}, {"tim1c", "watchdog"}}, nullptr, nullptr},
    {"name_conditions",
     {},
     [](QuarlinXMLCompilationSettings& s) { s.inputsSize = 2; },
     [](QuarlinXML& model) {
         SubSystem& ports = model.mSubSystems.at(0);
         Mark(ports, kBoth, 2);
         // Two neighbours for one device stand before an instance for both, inside a subsystem
         // that is itself for both.
         MarkInstance(ports, "X0", 0, kChipA, 1);
         MarkInstance(ports, "X1", 0, kChipA, 1);
         MarkInstance(ports, "X2", 0, kBoth, 2);
     }},
    {"repeat_stem_name",
     {},
     [](QuarlinXMLCompilationSettings& s) { s.useRepeatCommands = true; },
     nullptr},
    {"nested_only", {}, nullptr, nullptr},
    {"simple_menu",
     {{"wdog", "watchdog"}},
     [](QuarlinXMLCompilationSettings& s) { s.simpleMenu = true; },
     nullptr},
    {"secure_open_trees",
     {{"clk", "watchdog"}},
     [](QuarlinXMLCompilationSettings& s) {
         s.addSecureToMen = true;
         s.openNestedTrees = true;
     },
     nullptr},
};

INSTANTIATE_TEST_SUITE_P(Cases, DriverGolden, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace korvane

namespace korvane {
namespace {

// Two devices merged by the model: parts of one device only are framed by their conditions.
TEST(DriverGoldenMerged, TwoDevicesShareOneSetOfFiles) {
    test::TempDir temp;
    const fs::path out = temp.path() / "out";
    const std::string dir = "golden/driver/merged_devices/";
    const std::map<std::string, std::string> bodies = {{"gpioa", "watchdog"}};
    // Each input is loaded under its own device name and with the same bodies, so that differences
    // come from the two input files and names.
    auto chipA = test::LoadDriverModelFromText(
        test::ReadFile(test::TestPath(dir + "input/chipa.xml")), bodies, "CHIPA");
    auto chipB = test::LoadDriverModelFromText(
        test::ReadFile(test::TestPath(dir + "input/chipb.xml")), bodies, "CHIPB");
    // Merges into chipA, which is then the model to write; this has to happen before
    // compileAndWrite.
    chipA->UpdateFrom(*chipB);
    QuarlinXMLCompilationSettings settings = test::DriverSettings(out);
    // Matches the two devices merged above.
    settings.inputsSize = 2;
    // The message queue and the mutex are optional, and this test compares only the output tree.
    chipA->compileAndWrite(settings, nullptr, nullptr, "merged");
    test::ExpectTreeMatchesGolden(out, dir + "expected");
}

}  // namespace
}  // namespace korvane
