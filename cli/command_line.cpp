/*
 * Turns the argument list into a Command, or into an exit status when the run ends here. A first
 * scan finds the command word; every subcommand is registered by name, but options are attached
 * just to the chosen one, and CLI11 writes their values straight into the caller's Command. The
 * checks that span several options follow the parse inside the same try block, so their errors
 * leave by the same path as CLI11's own. Help texts are constants, except the rule list of check,
 * which is assembled from the checker's table.
 */
#include "command_line.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <ostream>
#include <sstream>

#include "check.hpp"
#include "korvane/version.hpp"
#include "log_place_check.hpp"
#include "option_checks.hpp"
#include "options.hpp"
#include "subcommand_suggestion.hpp"
#include "view.hpp"

namespace korvane::cli {
namespace {

// Each help ends with examples of its own command; a subcommand would show its parent's.
const char* const kExamples =
    "\nExamples:\n"
    "  korvane build chip.svd -o out                     debugger files of one device\n"
    "  korvane build mc1.svd mc2.svd --name fam -o fam   one set of files for a family\n"
    "  korvane batch svd/ -o out -j 4 --log out/all.log  every SVD file below svd/, each alone\n"
    "\nRun 'korvane COMMAND --help' for the options of a command.\n"
    "\nExit status:\n"
    "  0                           success: every file was built (warnings count only with\n"
    "                              --strict or --max-warnings); check: no error was found\n"
    "  1                           build, convert, compile, batch: a file failed, or there were\n"
    "                              too many warnings; check: an error was found (with --strict,\n"
    "                              a warning too), or a file could not be read\n"
    "  2                           a usage error: no command, an unknown command or option, a\n"
    "                              missing input, an option value that is refused\n"
    "\nEnvironment:\n"
    "  SOURCE_DATE_EPOCH           seconds since 1970-01-01 UTC: the date in the headers of the\n"
    "                              P and M files, for reproducible output (default: the local\n"
    "                              time now)\n"
    "  LC_ALL,LC_COLLATE,LANG      change no output: names are sorted in one fixed order, and\n"
    "                              every output file is 7-bit ASCII\n"
    "\nFiles:\n"
    "  DIR/.korvane.lock           held in the output directory DIR while a run writes into it;\n"
    "                              a second run into DIR stops at once with a message\n"
    "  DIR/.korvane.perSTEM.manifest\n"
    "                              the PH files the last build of STEM wrote; a rebuild deletes\n"
    "                              only old PH files that it names\n"
    "  DIR/.korvane-staging-*      where a run writes its files before it moves them into place\n"
    "                              in DIR; removed at the end, or by the next run after a crash\n";
const char* const kBuildExamples =
    "\nExamples:\n"
    "  korvane build chip.svd -o out                     debugger files of one device\n"
    "  korvane build mc1.svd mc2.svd --name fam -o fam   one set of files for a family\n"
    "  korvane build chip.svd -o out --strict --json     for CI: warnings fail, JSON summary\n"
    "  korvane build stm32f401.yaml -o out               the SVD file its patch set mends\n";
const char* const kConvertExamples =
    "\nExamples:\n"
    "  korvane convert chip.svd -o xml                   top.xml and one xmlK.xml per peripheral\n";
const char* const kCompileExamples =
    "\nExamples:\n"
    "  korvane compile xml -o out                        debugger files of one device\n"
    "  korvane compile xml1 xml2 --name fam -o fam       one set of files for a family\n";
const char* const kCheckExamples =
    "\nExamples:\n"
    "  korvane check chip.svd                            the faults the view would carry\n"
    "  korvane check a.svd b.svd --json --strict         for CI: one JSON document, warnings "
    "fail\n";
const char* const kViewExamples =
    "\nExamples:\n"
    "  korvane view chip.svd                             chip.html: the device in the browser\n"
    "  korvane view mc1.svd mc2.svd -o fam.html          a family, with what differs marked\n";
const char* const kPatchExamples =
    "\nExamples:\n"
    "  korvane patch stm32f401.yaml -o f401.svd          the SVD file as its patch set mends it\n"
    "  korvane patch chip.svd --patch fix.yaml           one patch on an SVD file, to stdout\n"
    "  korvane build stm32f401.yaml -o out               debugger files of the patched device\n";
const char* const kBatchExamples =
    "\nExamples:\n"
    "  korvane batch svd/ -o out -j 4 --log out/all.log  every SVD file below svd/, each alone\n"
    "  korvane batch svd/ -o out --json --max-warnings 0 for CI: a JSON summary, no warnings\n";

// The short usage that a call without a command gets, on standard error.
const char* const kShortUsage =
    "korvane: no command given\n"
    "Usage: korvane [-q|-v] COMMAND [OPTIONS] ARGUMENTS...\n"
    "Commands: build, convert, compile, batch, check, view, patch\n"
    "Run 'korvane --help' for more information, 'korvane COMMAND --help' for a command's "
    "options.\n";

// Usage errors read like every other error of the command, and point to the help of the
// command they were made in.
std::string UsageErrorText(const CLI::App* app, const CLI::Error& e) {
    // get_subcommands() yields the subcommands met in the parse, at most one here; with none, the
    // general help is named. A missing file after build therefore points to 'korvane build
    // --help'.
    std::string help = "korvane --help";
    for (const CLI::App* sub : app->get_subcommands()) {
        help = "korvane " + sub->get_name() + " --help";
    }
    return "korvane: error: " + std::string(e.what()) + "\nRun '" + help +
           "' for more information.\n";
}

// The check's help ends with its rules, so that the manual page lists them and the completion
// offers their identifiers after --rule.
std::string CheckFooter() {
    std::ostringstream text;
    text << kCheckExamples << "\nRules (ID in --rule ID=off|note|warning|error):\n";
    // The first pass finds the longest identifier, so that all texts start in one column. With a
    // width of 20, an identifier of 12 is followed by 10 blanks: 2 + 12 + 10 = 24, which is also
    // the indent of continuation lines.
    std::size_t width = 0;
    for (const auto& rule : tessaly::SvdChecker::Rules()) width = std::max(width, rule.id.size());
    const std::size_t indent = width + 4;
    constexpr std::size_t kLineWidth = 100;
    for (const auto& rule : tessaly::SvdChecker::Rules()) {
        std::string line = "  " + std::string(rule.id) +
                           std::string(width + 2 - rule.id.size(), ' ') +
                           std::string(tessaly::SvdChecker::SeverityName(rule.severity)) + ":";
        // Splitting on white space folds runs of blanks into one. The severity already stands in
        // the line, so each word can be preceded by a blank without a special case for the first.
        std::istringstream words{std::string(rule.finds)};
        for (std::string word; words >> word;) {
            // The line is written out only when the next word would take it past the limit; the
            // last one is still pending after the loop and is written there.
            if (line.size() + 1 + word.size() > kLineWidth) {
                text << line << "\n";
                line = std::string(indent, ' ') + word;
            } else {
                line += " " + word;
            }
        }
        text << line << "\n";
    }
    return text.str();
}

// The options struct must still hold its defaults here: capture_default_str() copies the present
// value of outputDir into the help. A required directory gets no default text, since it has to be
// given anyway.
void addOutputDir(CLI::App& app, Options& o, bool required) {
    auto* option = app.add_option("-o,--output", o.outputDir, "output directory")
                       ->type_name("DIR")
                       ->group(kOutputGroup);
    if (required) {
        option->required();
    } else {
        option->capture_default_str();
    }
}

}  // namespace

// Runs in a fixed order: find the command word, build its options, refuse an unknown word, parse,
// check, then report the name. CLI11 keeps references to the fields of command and to locals such
// as listRules, so these must outlive the parse. command.name is set only after parse and checks
// have passed; inputs and options may already be partly filled when an exit status is returned.
std::optional<int> ParseCommandLine(const std::vector<std::string>& args, Command& command,
                                    std::ostream& out, std::ostream& err) {
    CLI::App app{"korvane: turns CMSIS-SVD register descriptions into debugger peripheral files",
                 "korvane"};
    const std::string versionText = std::string("korvane ") + korvane::version();
    app.set_version_flag("--version", versionText);
    // app.exit() calls this function for real errors; help and version requests are printed
    // without it.
    app.failure_message(UsageErrorText);
    // No subcommand is allowed as well, so that a bare call gets through the parse and reaches the
    // short usage at the end instead of an error from CLI11.
    app.require_subcommand(0, 1);
    app.footer(kExamples);
    Options& o = command.options;
    auto& inputs = command.inputs;
    app.add_flag("-q,--quiet", o.quiet, "print no warnings");
    app.add_flag("-v,--verbose", o.verbose, "print progress lines too");

    // Only the command that runs needs its options: the others are named, for the help and the
    // parse, and their option trees, most of the start of a short run, are left unbuilt. The
    // command is the first word that is not an option, since the options before it take no
    // value.
    const std::vector<std::string> commands = {"build", "convert", "compile", "batch",
                                               "check", "view",    "patch"};
    std::string chosen;
    // Starts at 1 to pass over the program name. In 'korvane -q build chip.svd' this finds
    // "build"; in 'korvane --help' it finds nothing, and no command gets its options. An option
    // with a separate value before the command would break the scan, as its value would be taken
    // for the command.
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i].starts_with("-")) continue;
        chosen = args[i];
        break;
    }

    auto* build =
        app.add_subcommand("build", "convert SVD files and compile them (several: one family)");
    if (chosen == "build") {
        build
            ->add_option("svd", inputs,
                         "CMSIS-SVD files, or device patch files (.yaml/.yml, whose _svd names the "
                         "SVD file); the first names the family")
            ->required()
            ->type_name("FILE");
        // The directory is optional for build and compile, but convert and batch demand it.
        addOutputDir(*build, o, false);
        AddConversionOptions(*build, o);
        AddCompilationOptions(*build, o);
        AddLoggingOptions(*build, o, true);
        AddSarifOption(*build, o);
        build->footer(kBuildExamples);
    }

    auto* convert = app.add_subcommand("convert", "write the intermediate XML of an SVD file");
    if (chosen == "convert") {
        // Unlike build, convert takes exactly one input: expected(1) makes a second file a usage
        // error.
        convert->add_option("svd", inputs, "CMSIS-SVD file, or device patch file (.yaml/.yml)")
            ->required()
            ->expected(1)
            ->type_name("FILE");
        addOutputDir(*convert, o, true);
        AddConversionOptions(*convert, o);
        AddLoggingOptions(*convert, o, true);
        convert->footer(kConvertExamples);
    }

    auto* compile =
        app.add_subcommand("compile", "compile intermediate XML directories (several: one family)");
    if (chosen == "compile") {
        compile->add_option("dir", inputs, "directories written by convert")
            ->required()
            ->type_name("DIR");
        addOutputDir(*compile, o, false);
        // The names are matched to the directories by position; that there are as many of one as
        // of the other can be checked only after the parse.
        compile
            ->add_option("--device", o.devices,
                         "device name instead of the Top document's Name (once per directory)")
            ->type_name("NAME")
            ->group(kInputGroup);
        AddValuesFormatOption(*compile, o);
        AddCompilationOptions(*compile, o);
        AddLoggingOptions(*compile, o, true);
        compile->footer(kCompileExamples);
    }

    auto* batch = app.add_subcommand(
        "batch", "build every *.svd file (or *.SVD) below a directory on its own");
    if (chosen == "batch") {
        batch->add_option("dir", inputs, "directory to search")
            ->required()
            ->expected(1)
            ->type_name("DIR");
        addOutputDir(*batch, o, true);
        batch->add_option("-j,--jobs", o.jobs, "files built in parallel (default: all cores)")
            ->type_name("N")
            ->group(kOutputGroup);
        AddConversionOptions(*batch, o);
        AddCompilationOptions(*batch, o);
        AddLoggingOptions(*batch, o, true);
        AddSarifOption(*batch, o);
        batch->footer(kBatchExamples);
    }

    auto* view = app.add_subcommand(
        "view", "write one HTML page that shows SVD files as a register map (several: one family)");
    if (chosen == "view") {
        view->add_option("svd", inputs, "CMSIS-SVD files; the first names the family")
            ->required()
            ->type_name("FILE");
        // The page has its own field, pageFile, and leaves outputDir untouched, because the value
        // may be a file or a folder.
        view->add_option("-o,--output", o.pageFile,
                         "the page to write (a folder: STEM.html in it); default: STEM.html here, "
                         "STEM the first device's name in lower case")
            ->type_name("FILE")
            ->group(kOutputGroup);
        AddConversionOptions(*view, o);
        AddValueRuleOptions(*view, o);
        AddLoggingOptions(*view, o, false);
        view->footer(kViewExamples);
    }

    auto* checkCommand = app.add_subcommand(
        "check", "find the faults of SVD files that the conversion would carry into the view");
    // Both are declared outside the block because the checks after the parse read them; the
    // pointer stays null when another command was chosen.
    CLI::Option* checkInputs = nullptr;
    bool listRules = false;
    if (chosen == "check") {
        // Not required: --list-rules needs no file; the missing file is refused after the parse.
        checkInputs = checkCommand->add_option(
            "svd", inputs, "CMSIS-SVD files, or device patch files (.yaml/.yml)");
        checkCommand->add_flag("--json", o.json, "print one JSON document instead of lines");
        checkCommand->add_flag("--strict", o.strict, "fail on warnings too (notes never fail)");
        checkCommand
            ->add_option("--sarif", o.sarifFile,
                         "write the findings as a SARIF 2.1.0 log to FILE, for code-scanning "
                         "services and editors")
            ->type_name("FILE");
        checkCommand
            ->add_option("--rule", o.ruleSettings,
                         "a rule's level: off, note, warning or error (rules listed below)")
            ->type_name("ID=LEVEL");
        checkCommand->add_flag("--list-rules", listRules,
                               "print every rule with its default level and what it finds");
        // These bind to the same two fields as the general flags, so -q works before and after the
        // word check. The later test for both flags thus also catches 'korvane -q check -v'.
        checkCommand->add_flag("-q,--quiet", o.quiet, "print errors only (and the summaries)");
        checkCommand->add_flag("-v,--verbose", o.verbose, "print notes and progress lines too");
        checkCommand->add_option("--log", o.logFile, "write every finding and summary line to FILE")
            ->type_name("FILE");
        checkCommand
            ->add_option("--schema", o.schemaFile,
                         "SVD schema file to validate with instead of the built-in one")
            ->check(ExistingFile());
        checkCommand
            ->add_option("--special", o.specialFile,
                         "special-registers file (forced register access)")
            ->check(ExistingFile());
        AddPatchOption(*checkCommand, o);
        // The footer is put together only when check is chosen, so other commands do not pay for
        // walking and wrapping the rules.
        checkCommand->footer(CheckFooter());
    }

    auto* patchCommand = app.add_subcommand(
        "patch", "apply svdtools patch files to an SVD file and write the patched SVD file");
    if (chosen == "patch") {
        patchCommand
            ->add_option(
                "input", inputs,
                "device patch file (.yaml/.yml, its _svd names the SVD file), or an SVD file "
                "with --patch")
            ->required()
            ->expected(1)
            ->type_name("FILE");
        // The patched file is optional and has its own field too; without it the result goes to
        // standard output.
        patchCommand
            ->add_option("-o,--output", o.patchOutput,
                         "patched SVD file (default: standard output)")
            ->type_name("FILE")
            ->group(kOutputGroup);
        AddPatchOption(*patchCommand, o);
        patchCommand->footer(kPatchExamples);
    }

    // Gives the chosen command its own version flag, so that 'korvane build --version' is accepted
    // as well as 'korvane --version'. With no command chosen, no name matches and nothing is
    // added.
    for (auto* sub : {build, convert, compile, batch, checkCommand, view, patchCommand}) {
        if (sub->get_name() == chosen) sub->set_version_flag("--version", versionText);
    }

    // The program name is dropped. An empty argument list has none to drop, and stepping past its
    // begin would be undefined, hence the 0.
    std::vector<std::string> argv(args.begin() + (args.empty() ? 0 : 1), args.end());
    // A mistyped command would otherwise read as a stray argument.
    for (const auto& word : argv) {
        // Only the first word that is not an option is judged, as in the scan above: a known
        // command ends the loop, so file names after it are not compared with the commands.
        // 'korvane biuld chip.svd' ends here with status 2, before CLI11 sees it. A command that
        // is registered but absent from the list would be refused here too.
        if (word.starts_with("-")) continue;
        if (std::find(commands.begin(), commands.end(), word) != commands.end()) break;
        err << "korvane: error: unknown command '" << word << "'" << SuggestionFor(word, commands)
            << "\nRun 'korvane --help' for the commands.\n";
        return 2;
    }
    // CLI11's parse of a vector takes the arguments from the back, so the first one must stand
    // last. The loop above needs the natural order and has to come first.
    std::reverse(argv.begin(), argv.end());
    try {
        app.parse(argv);
        // Throwing CLI11's own error types sends these refusals through the handler below, which
        // gives them the same wording, stream and status as a parse error.
        if (o.quiet && o.verbose) throw CLI::ValidationError("-q and -v exclude each other");
        // Stands in for required() on the inputs of check. With --list-rules the test is passed
        // over, so the rules can be listed without a file.
        if (checkCommand->parsed() && !listRules &&
            (checkInputs == nullptr || checkInputs->count() == 0)) {
            throw CLI::RequiredError("svd");
        }
        // Without --device the names come from the documents and nothing is compared. Two names
        // for three directories are refused, since the third would have no partner.
        if (!o.devices.empty() && o.devices.size() != inputs.size()) {
            throw CLI::ValidationError("--device", "give one --device per directory, in order");
        }
        // Refuse bad option values before any work starts.
        QuarlinXMLCompilationSettings check;
        // The values are tried on a copy and on settings that are then dropped, so the caller's
        // options stay as parsed. The copy goes without its special-registers file, which keeps
        // that file out of the trial.
        Options probe = o;
        probe.specialFile.reset();
        ApplyTo(probe, check);
        // The last argument is true for the commands that take files as inputs, and false for
        // compile and batch, which take directories.
        CheckOptionValues(o, inputs,
                          build->parsed() || convert->parsed() || checkCommand->parsed() ||
                              view->parsed() || patchCommand->parsed());
        // patch is not in this list, as no logging options are added to it above.
        for (auto* sub : {build, convert, compile, batch, checkCommand, view}) {
            if (sub->parsed()) CheckLogPlace(o, inputs, sub->get_name());
        }
        if (view->parsed()) CheckViewPagePlace(o, inputs);
        // Called for its refusal of a bad setting; nothing it may return is kept here.
        ParseRuleSettings(o.ruleSettings);
    } catch (const CLI::ParseError& e) {
        // CLI11 also reports --help and --version by throwing, with code 0, and exit() prints them
        // to out. Its error codes are larger numbers, such as 106 for a missing required option;
        // all of them become the documented status 2.
        return app.exit(e, out, err) == 0 ? 0 : 2;
    }
    // At most one subcommand can have been parsed, so the order of the list does not matter. With
    // none, the name keeps its empty value and the short usage follows.
    for (auto* sub : {build, convert, compile, batch, checkCommand, view, patchCommand}) {
        if (sub->parsed()) command.name = sub->get_name();
    }
    // Comes after the checks, so a bad option next to --list-rules is still a usage error. Ending
    // here means that files given along with it are not checked.
    if (listRules) {
        PrintCheckRules(out);
        return 0;
    }
    if (command.name.empty()) {
        err << kShortUsage;
        return 2;
    }
    // No status means that the run goes on: the caller carries out command.name with the inputs
    // and options filled in.
    return std::nullopt;
}

}  // namespace korvane::cli
