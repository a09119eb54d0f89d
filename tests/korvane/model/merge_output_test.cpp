/*
 * Writes merged models to a temporary directory and checks the resulting text. A family is merged
 * through an index-based loader, compiled with MergedSettings and then compared with a golden tree
 * or checked for balanced blocks. Other tests pass the loader to a helper that checks what a
 * single device reads from the merged peripheral file. The last two tests try the text helpers
 * themselves on short inputs with known answers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "korvane/quarlin_xml.hpp"
#include "merge_cases.hpp"
#include "support/block_balance.hpp"
#include "support/family_projection.hpp"
#include "support/golden.hpp"
#include "support/intermediate_dir.hpp"
#include "support/output_projection.hpp"
#include "support/temp_dir.hpp"

// The files compiled from merged models.
namespace korvane {
namespace {

namespace fs = std::filesystem;

// The device count must be that of the merged family. Layout switches keep their defaults, and
// callers that need others set them on the returned value.
QuarlinXMLCompilationSettings MergedSettings(const fs::path& out, std::size_t devices) {
    QuarlinXMLCompilationSettings settings;
    settings.outputPath = out.string();
    settings.outputQuarlinname = "perfamily.per";
    settings.outputPFilename = "perfamily.p";
    settings.outputPhDirectory = "ph";
    settings.inputsSize = static_cast<std::int32_t>(devices);
    return settings;
}

// The lower bound keeps the check from passing on an output directory that is empty or nearly so.
void ExpectBalancedFiles(const fs::path& out) {
    EXPECT_GE(test::ExpectBalancedOutputFiles(out), 4u);
}

// Entries are merged in the order listed. Only the family name goes into the golden path, so two
// orders of one family would share a golden tree.
struct LoadedFamily {
    std::string name;
    std::vector<std::pair<std::string, std::string>> devices;  // directory, device name
};

std::ostream& operator<<(std::ostream& out, const LoadedFamily& f) { return out << f.name; }

class MergedOutput : public ::testing::TestWithParam<LoadedFamily> {};

// The merged worked examples: the two timers chips of the tree writer, and the family with a
// part of each kind of the merge.
TEST_P(MergedOutput, EveryFileMatchesGolden) {
    const LoadedFamily& family = GetParam();
    // Capturing by reference is enough, as the parameter outlives the test body.
    const auto load = [&family](std::size_t i) {
        const auto& [dir, device] = family.devices.at(i);
        return test::LoadIntermediateDirectory("data/merge/" + family.name + "/" + dir, device);
    };
    QuarlinXML merged = test::MergeFamily(load, family.devices.size());
    // Must stay in scope until the checks below have read the files.
    test::TempDir temp;
    const fs::path out = temp.path() / "out";
    merged.compileAndWrite(MergedSettings(out, family.devices.size()), nullptr, nullptr, "merge");
    test::ExpectTreeMatchesGolden(out, "golden/merge/output/" + family.name);
    ExpectBalancedFiles(out);
}

TEST_P(MergedOutput, EveryDeviceReadsExactlyItsOwnRegisters) {
    const LoadedFamily& family = GetParam();
    // The helper gets the loader rather than a merged model, because it needs the devices on their
    // own as well as merged.
    test::ExpectPeripheralFilesProject(
        [&family](std::size_t i) {
            const auto& [dir, device] = family.devices.at(i);
            return test::LoadIntermediateDirectory("data/merge/" + family.name + "/" + dir, device);
        },
        family.devices.size());
}

INSTANTIATE_TEST_SUITE_P(
    Merge, MergedOutput,
    ::testing::Values(LoadedFamily{"timers", {{"chipa", "CHIPA"}, {"chipb", "CHIPB"}}},
                      LoadedFamily{"family", {{"deva", "DEVA"}, {"devb", "DEVB"}}}),
    [](const auto& info) { return info.param.name; });

// Hand-made families whose whole output is checked, besides balance.
class HandMadeOutput : public ::testing::TestWithParam<std::string> {};

TEST_P(HandMadeOutput, EveryFileMatchesGolden) {
    // The list is returned by reference, so the iterator and the case taken from it stay valid for
    // the whole test.
    const auto& families = test::HandMadeFamilies();
    const auto found = std::find_if(families.begin(), families.end(),
                                    [&](const test::Case& c) { return c.name == GetParam(); });
    // Has to stop the test, since the end iterator is dereferenced next.
    ASSERT_NE(found, families.end());
    const test::Case& c = *found;
    QuarlinXML merged =
        test::MergeFamily([&c](std::size_t i) { return c.devices.at(i)(); }, c.devices.size());
    test::TempDir temp;
    const fs::path out = temp.path() / "out";
    merged.compileAndWrite(MergedSettings(out, c.devices.size()), nullptr, nullptr, "merge");
    test::ExpectTreeMatchesGolden(out, "golden/merge/output/" + c.name);
}

// Each string serves as the case to look up, the test name and the golden directory. Renaming a
// case in the list of families without changing it here fails the lookup.
INSTANTIATE_TEST_SUITE_P(
    Merge, HandMadeOutput,
    ::testing::Values("MergedNestedSubsystemsAreMergedLikeTopLevelOnes",
                      "NeighboursOfDifferentDevicesKeepTheirOwnConditions",
                      "BodiesOfAnotherShapeKeepBothVariantsUnderTheirOwnConditions",
                      "AnInstanceListedTwiceKeepsBothBasesOnItsDevice"),
    [](const auto& info) { return info.param; });

// One set of layout switches, with a name for the failure trace.
struct Layout {
    const char* name;
    bool useRepeatCommands;
    bool openNestedTrees;
    bool sortTopModules;
};

class BalancedMergedOutput : public ::testing::TestWithParam<test::Case> {};

TEST_P(BalancedMergedOutput, BlocksStayBalancedInEveryFile) {
    const test::Case& c = GetParam();
    // The two ends are tried, all switches off and all on, rather than every combination.
    const Layout layouts[] = {{"plain", false, false, false},
                              {"repeats and open trees", true, true, true}};
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        // Merging anew into a new directory for each layout keeps one run's model and files out of
        // the next.
        QuarlinXML merged =
            test::MergeFamily([&c](std::size_t i) { return c.devices.at(i)(); }, c.devices.size());
        test::TempDir temp;
        const fs::path out = temp.path() / "out";
        QuarlinXMLCompilationSettings settings = MergedSettings(out, c.devices.size());
        settings.useRepeatCommands = layout.useRepeatCommands;
        settings.openNestedTrees = layout.openNestedTrees;
        settings.sortTopModules = layout.sortTopModules;
        merged.compileAndWrite(settings, nullptr, nullptr, "merge");
        ExpectBalancedFiles(out);
    }
}

// What each device reads in the merged peripheral file is what its own file holds.
TEST_P(BalancedMergedOutput, EveryDeviceReadsExactlyItsOwnRegisters) {
    const test::Case& c = GetParam();
    test::ExpectPeripheralFilesProject([&c](std::size_t i) { return c.devices.at(i)(); },
                                       c.devices.size());
}

INSTANTIATE_TEST_SUITE_P(Merge, BalancedMergedOutput, ::testing::ValuesIn(test::HandMadeFamilies()),
                         [](const auto& info) { return info.param.name; });

// Covers a chain in which two branches hold for one device, an else branch, and a condition nested
// in another. Condition lines and indentation do not appear in the expected result.
TEST(OutputProjection, EvaluatesConditionChainsForOneDevice) {
    const std::string per =
        "tree \"T\"\n"
        "    sif cpuis(\"A\")\n        base 0x1\n    elif cpuis(\"A\")||cpuis(\"B\")\n"
        "        base 0x2\n    else\n        base 0x3\n    endif\n"
        "    sif cpuis(\"B\")||cpuis(\"C\")\n        sif cpuis(\"C\")\n            X\n"
        "        endif\n        Y\n    endif\n"
        "tree.end\n";
    // Both the sif and the elif hold for A, but only the first true branch counts, so base 0x2
    // stays hidden.
    EXPECT_EQ(test::VisibleLines(per, "A"),
              (std::vector<std::string>{"tree \"T\"", "base 0x1", "tree.end"}));
    // B passes the outer condition but not the inner one, so it sees Y without X.
    EXPECT_EQ(test::VisibleLines(per, "B"),
              (std::vector<std::string>{"tree \"T\"", "base 0x2", "Y", "tree.end"}));
    // C matches neither branch of the chain and falls to the else, then passes both nested
    // conditions.
    EXPECT_EQ(test::VisibleLines(per, "C"),
              (std::vector<std::string>{"tree \"T\"", "base 0x3", "X", "Y", "tree.end"}));
}

// Findings come in line order, followed by the blocks still open at the end, outermost first.
TEST(BlockBalance, ReportsEveryKindOfBrokenBlock) {
    EXPECT_EQ(test::UnbalancedTreeBlocks("tree \"A\"\n    sif cpuis(\"X\")\n    elif cpuis(\"Y\")\n"
                                         "    endif\n    repeat 2. (list 0. 1.)\n    repeat.end\n"
                                         "tree.end\n"),
              std::vector<std::string>{});
    EXPECT_EQ(
        test::UnbalancedTreeBlocks("tree \"A\"\nsif \nelif cpuis(\"Y\")\ntree.end\n"),
        (std::vector<std::string>{"line 2: empty condition", "line 4: closes tree but sif is open",
                                  "line 1: tree never closed", "line 2: sif never closed"}));
    // With no sif open, the elif and the endif are each reported on their own line.
    EXPECT_EQ(test::UnbalancedTreeBlocks("elif cpuis(\"Y\")\nendif\n"),
              (std::vector<std::string>{"line 1: elif outside a sif",
                                        "line 2: closes sif but nothing is open"}));
    // Menu text must be accepted with CRLF line ends too.
    EXPECT_EQ(
        test::UnbalancedMenuBlocks("menu\r\n(\r\n    if (cpuis(\"X\"))\r\n    (\r\n    )\r\n)\r\n"),
        std::vector<std::string>{});
    EXPECT_EQ(
        test::UnbalancedMenuBlocks("(\nif ()\nmenuitem \"A\"\n)\n)\n"),
        (std::vector<std::string>{"line 2: if without condition",
                                  "line 2: if not followed by a ( line", "line 5: ) without ("}));
}

}  // namespace
}  // namespace korvane
