/*
 * Checks in the test's own process, without starting the program, how command line words become
 * options and then compiler settings. settingsOf follows the real path: ParseCommandLine fills a
 * Command, and ApplyTo carries its options over to a Settings object. The parser returns no value
 * when the command may go on and an exit status when it must stop, so the tests check for one or
 * the other. The header texts are tested by calling FillHeader and WithDeviceHeaderTexts directly.
 */
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "command_line.hpp"
#include "options.hpp"
#include "pipeline.hpp"

namespace korvane::cli {
namespace {

using Settings = QuarlinXMLCompilationSettings;
using Format = Settings::BitFieldValuesFormat;

// Words for the command line and a test of their effect. The test gets both objects because some
// options end up in Settings, while others, such as --json, are read from Options.
struct OptionCase {
    std::vector<std::string> args;
    std::function<bool(const Settings&, const Options&)> holds;
};

// Parses the words as a build of one input and returns the resulting settings. Pass `options` to
// get the parsed options as well; it may be null.
Settings settingsOf(std::vector<std::string> args, Options* options = nullptr) {
    args.insert(args.begin(), {"korvane", "build", "chip.svd"});
    Command command;
    std::ostringstream out, err;
    const auto status = ParseCommandLine(args, command, out, err);
    // An EXPECT because the ASSERT macros return without a value, which a function with a result
    // cannot do. After a failed parse the function therefore goes on, and the caller's own checks
    // run too.
    EXPECT_FALSE(status.has_value()) << err.str();
    Settings s;
    ApplyTo(command.options, s);
    if (options != nullptr) *options = command.options;
    return s;
}

TEST(CommandOptions, EachOptionReachesItsSetting) {
    // The first case has no words and so pins the defaults, which a change of default must update.
    // With "auto" the column count reads back as 6, although a typed 6 is refused as a usage error
    // further down. --strict must set its own flag and leave maxWarnings unset.
    const OptionCase cases[] = {
        {{}, [](const Settings& s, const Options& o) {
             return s.outputPath == "out" && s.outputPhDirectory == "ph" && s.createPER &&
                    s.createPandPHs && s.columnsCountInRow() == 3 && s.sortFields &&
                    s.sortModeDescending && s.extractStatesFromDescriptions &&
                    o.valueLabelMode() == 0 && !o.upperCase;
         }},
        {{"-o", "x/y"}, [](const Settings& s, const Options&) { return s.outputPath == "x/y"; }},
        {{"--ph-dir", "phs"}, [](const Settings& s, const Options&) { return s.outputPhDirectory == "phs"; }},
        {{"--no-per"}, [](const Settings& s, const Options&) { return !s.createPER && s.createPandPHs; }},
        {{"--no-p"}, [](const Settings& s, const Options&) { return s.createPER && !s.createPandPHs; }},
        {{"--memory-class", "SD"}, [](const Settings& s, const Options&) { return s.memoryClassString() == "SD:"; }},
        {{"--values", "hex"}, [](const Settings& s, const Options&) { return s.bitfieldValuesFormat == Format::Hexadecimal; }},
        {{"--values", "bin"}, [](const Settings& s, const Options&) { return s.bitfieldValuesFormat == Format::Binary; }},
        {{"--values", "dec"}, [](const Settings& s, const Options&) { return s.bitfieldValuesFormat == Format::Decimal; }},
        {{"--value-label", "name"}, [](const Settings&, const Options& o) { return o.valueLabelMode() == 1; }},
        {{"--value-label", "description"}, [](const Settings&, const Options& o) { return o.valueLabelMode() == 2; }},
        {{"--upper-case"}, [](const Settings&, const Options& o) { return o.upperCase; }},
        {{"--columns", "1"}, [](const Settings& s, const Options&) { return s.columnsCountInRow() == 1; }},
        {{"--columns", "auto"}, [](const Settings& s, const Options&) { return s.columnsCountInRow() == 6; }},
        {{"--repeat"}, [](const Settings& s, const Options&) { return s.useRepeatCommands; }},
        {{"--open-trees"}, [](const Settings& s, const Options&) { return s.openNestedTrees; }},
        {{"--simple-menu"}, [](const Settings& s, const Options&) { return s.simpleMenu; }},
        {{"--sort-top"}, [](const Settings& s, const Options&) { return s.sortTopModules; }},
        {{"--no-sort-fields"}, [](const Settings& s, const Options&) { return !s.sortFields; }},
        {{"--ascending-fields"}, [](const Settings& s, const Options&) { return !s.sortModeDescending; }},
        {{"--secure-menu"}, [](const Settings& s, const Options&) { return s.addSecureToMen; }},
        {{"--no-states"}, [](const Settings& s, const Options&) { return !s.extractStatesFromDescriptions; }},
        {{"--empty-values"}, [](const Settings& s, const Options&) { return s.leaveEmptyValuesInteadOfDefaultInBitFields; }},
        {{"--numbers-only"}, [](const Settings& s, const Options&) { return s.DontUseFieldsValuesName; }},
        {{"--name", "fam"}, [](const Settings&, const Options& o) { return o.stem == "fam"; }},
        {{"-v"}, [](const Settings&, const Options& o) { return o.verbose && !o.quiet; }},
        {{"-q"}, [](const Settings&, const Options& o) { return o.quiet; }},
        {{"--log", "l/x.log"}, [](const Settings&, const Options& o) { return o.logFile == "l/x.log"; }},
        {{"--strict"}, [](const Settings&, const Options& o) { return o.strict && !o.maxWarnings; }},
        {{"--max-warnings", "0"}, [](const Settings&, const Options& o) { return o.maxWarnings == 0u; }},
        {{"--json"}, [](const Settings&, const Options& o) { return o.json; }},
    };
    for (const auto& c : cases) {
        // New for each case, so that an option set by one case cannot make a later one pass.
        Options o;
        const Settings s = settingsOf(c.args, &o);
        // Names the failing case in the message, as the predicate alone gives only true or false.
        // It is empty for the case of the defaults.
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        EXPECT_TRUE(c.holds(s, o)) << joined;
    }
}

TEST(CommandOptions, HeaderPlaceholdersAreFilled) {
    Options o;
    settingsOf({"--title", "T", "--author", "A", "--manufacturer", "M", "--doc", "D", "--core",
                "C", "--chip", "X"},
               &o);
    // The placeholders are <cores> and <chips>, though the options are --core and --chip. <author>
    // appears twice to show that every occurrence is filled and not just the first.
    EXPECT_EQ(FillHeader("<title>|<author>|<manufacturer>|<doc>|<cores>|<chips>|<author>", o),
              "T|A|M|D|C|X|A");
    // Without a value the placeholder stays in the text as it is and is not replaced by nothing.
    EXPECT_EQ(FillHeader("<title> <doc>", Options{}), "<title> <doc>");
}

TEST(CommandOptions, HeaderTextsTheUserLeftOutComeFromTheDevices) {
    IntermediateDocuments a, b, c;
    a.deviceName = "MC1";
    a.vendor = "ACME";
    b.deviceName = "MC2";
    b.vendor = "ACME";
    c.deviceName = "XY";
    c.vendor = "Other";
    // A vendor shared by several devices is named once, so ACME, ACME and Other become "ACME,
    // Other". The device names are all listed.
    const Options family = WithDeviceHeaderTexts(Options{}, {a, b, c});
    EXPECT_EQ(family.manufacturer, "ACME, Other");
    EXPECT_EQ(family.chip, "MC1, MC2, XY");

    Options given;
    given.manufacturer = "Mine";
    given.chip = "Chip";
    // Texts given by the user win over those of the device, which here has both a name and a
    // vendor to offer.
    const Options kept = WithDeviceHeaderTexts(given, {a});
    EXPECT_EQ(kept.manufacturer, "Mine");
    EXPECT_EQ(kept.chip, "Chip");

    // Intermediate XML carries no vendor: the placeholder stays for the user to see.
    IntermediateDocuments compiled;
    compiled.deviceName = "MC1";
    EXPECT_FALSE(WithDeviceHeaderTexts(Options{}, {compiled}).manufacturer);
}

TEST(CommandOptions, UsageErrorsExitWithTwo) {
    // The cases cover missing inputs or a missing output, values out of range or of the wrong
    // kind, options that exclude each other, an option that convert does not take, --device with
    // two inputs, and unknown commands. For --columns both 0 and 6 lie outside the accepted
    // numbers.
    const std::vector<std::vector<std::string>> cases = {
        {"korvane", "build"},
        {"korvane", "build", "a.svd", "--columns", "0"},
        {"korvane", "build", "a.svd", "--columns", "6"},
        {"korvane", "build", "a.svd", "--columns", "two"},
        {"korvane", "build", "a.svd", "--values", "oct"},
        {"korvane", "build", "a.svd", "--value-label", "x"},
        {"korvane", "build", "a.svd", "-q", "-v"},
        {"korvane", "build", "a.svd", "--max-warnings", "-1"},
        {"korvane", "build", "a.svd", "--max-warnings", "some"},
        {"korvane", "convert", "a.svd", "-o", "x", "--sarif"},
        {"korvane", "biuld", "a.svd"},
        {"korvane", "convert", "a.svd"},
        {"korvane", "compile", "d1", "d2", "--device", "A"},
        {"korvane", "frobnicate"},
    };
    for (const auto& args : cases) {
        Command command;
        std::ostringstream out, err;
        // An empty result does not equal 2, so a line that is wrongly accepted fails here just
        // like one with another status. The last word serves as the label.
        EXPECT_EQ(ParseCommandLine(args, command, out, err), 2) << args.back();
    }
}

// Each command takes its own options, also after the global flags, and a command's name later
// on the line is an argument of the command that came first.
TEST(CommandOptions, EachCommandTakesItsOwnOptions) {
    // `command` is the name the parser must settle on, and `holds` checks that the words after it
    // reached the right fields.
    struct Case {
        std::vector<std::string> args;
        std::string command;
        std::function<bool(const Command&)> holds;
    };
    // Inputs such as "view" and "batch" are also command names, and must be kept as inputs once a
    // command has been found. The -o option goes to a different field depending on the command:
    // outputDir for build, pageFile for view and patchOutput for patch.
    const Case cases[] = {
        {{"-q", "batch", "d", "-o", "o", "-j", "3"},
         "batch",
         [](const Command& c) { return c.options.quiet && c.options.jobs == 3u; }},
        {{"-v", "check", "a.svd", "--strict"},
         "check",
         [](const Command& c) { return c.options.verbose && c.options.strict; }},
        {{"build", "view", "-o", "o", "--no-per"},
         "build",
         [](const Command& c) {
             return c.inputs == std::vector<std::string>{"view"} && c.options.outputDir == "o";
         }},
        {{"compile", "build", "--device", "X"},
         "compile",
         [](const Command& c) { return c.options.devices == std::vector<std::string>{"X"}; }},
        {{"convert", "batch", "-o", "x"},
         "convert",
         [](const Command& c) { return c.inputs == std::vector<std::string>{"batch"}; }},
        {{"view", "a.svd", "-o", "a.html"},
         "view",
         [](const Command& c) { return c.options.pageFile == "a.html"; }},
        {{"patch", "p.yaml", "-o", "f.svd"},
         "patch",
         [](const Command& c) { return c.options.patchOutput == "f.svd"; }},
    };
    for (const auto& c : cases) {
        // The case is const, so the program name is put in front of a copy.
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "korvane");
        Command command;
        std::ostringstream out, err;
        EXPECT_FALSE(ParseCommandLine(args, command, out, err).has_value()) << err.str();
        EXPECT_EQ(command.name, c.command) << c.args.front();
        // The label uses the first two words, so every case needs at least two.
        EXPECT_TRUE(c.holds(command)) << c.args.front() << " " << c.args[1];
    }
}

}  // namespace
}  // namespace korvane::cli
