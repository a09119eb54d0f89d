/*
 * Runs the korvane command on small device files and checks what a user gets from it: the exit
 * status, the printed text, the log, the JSON report and the files on disk. Output goes to
 * temporary folders made by each test, so no test depends on another having run. The tests pass a
 * path to the command and then look for that same text in its output, which ties each message to
 * its file. The JSON tests save the printed report, have Python flatten it into lines through
 * parsedReport, and search those lines. Expected counts come from the fixtures, so editing a
 * fixture shifts both the totals and the line and column numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/golden.hpp"
#include "support/korvane_process.hpp"
#include "support/temp_dir.hpp"

namespace {
namespace fs = std::filesystem;
using korvane::test::ReadFile;
using korvane::test::RunKorvane;
using korvane::test::ShellQuoted;
using korvane::test::TempDir;

// KORVANE_TESTS_DIR has to be defined by the build. Callers search the output for the returned
// string as it is, so the command must be given this exact spelling of the path.
std::string fixture(const char* name) {
    return (fs::path(KORVANE_TESTS_DIR) / "data" / "cli" / name).string();
}

// Like fixture, but for the devices in the source tree's examples folder, which the tests use as
// input that builds without warnings.
std::string example(const char* name) {
    return (fs::path(KORVANE_SOURCE_DIR) / "examples" / name).string();
}

// The search resumes one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa". The callers' search texts cannot overlap themselves, so for them this is the
// plain number of mentions.
std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Every file below `dir` with its content.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    // Throws when the folder does not exist, so a run that should have made it must be checked
    // first. Folders are not recorded, and an empty one makes no difference between two snapshots.
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        // Keys are relative to the folder, such as "ph/gpioa.ph", which lets two snapshots be
        // compared with == for names and contents at once.
        if (e.is_regular_file()) files[fs::relative(e.path(), dir).string()] = ReadFile(e.path());
    }
    return files;
}

// A reason must show up without -v, on a line that also names the input, and without the raw
// "ERROR: " prefix.
TEST(CommandMessages, FailuresSayWhyWithoutVerbose) {
    struct Case {
        const char* file;
        std::string reason;
        std::optional<int> status;  // none: the reason matters, not whether it stops the build
    };
    const Case cases[] = {
        {"truncated.svd", "The file ends too early: element <name>", 1},
        {"refused_number.svd", "The number '4k' is not in a valid SVD number format", 1},
        {"bad_schema_version.svd", "attribute 'schemaVersion': 'one'", std::nullopt},
    };
    for (const auto& c : cases) {
        TempDir out;
        const std::string svd = fixture(c.file);
        const auto r = RunKorvane("build " + svd + " -o " + out.path().string());
        // For the bad schema version only the message is checked, since its case holds no status.
        if (c.status) {
            EXPECT_EQ(r.status, *c.status) << c.file << "\n" << r.output;
        }
        // The position is used for arithmetic below, so the test must stop here if the reason is
        // absent. If the reason is on the first line, the backward search for a line break gives
        // npos, and npos + 1 wraps to 0, the start of the text.
        const auto reason = r.output.find(c.reason);
        ASSERT_NE(reason, std::string::npos) << c.file << "\n" << r.output;
        // The line with the reason names the file the user gave.
        const auto lineStart = r.output.rfind('\n', reason) + 1;
        // Only the text between the start of the line and the reason is searched, so a path
        // printed on another line or after the reason does not count.
        EXPECT_NE(r.output.substr(lineStart, reason - lineStart).find(svd), std::string::npos)
            << r.output;
        EXPECT_EQ(r.output.find("ERROR: "), std::string::npos) << r.output;
    }
}

TEST(CommandMessages, FamilyWarningsNameTheirFiles) {
    TempDir out;
    const std::string a = fixture("family_a.svd"), b = fixture("family_b.svd");
    const auto r = RunKorvane("build " + a + " " + b + " --name fam -o " + out.path().string());
    ASSERT_EQ(r.status, 0) << r.output;
    // Both files have the same mistake at the same line and column, so the warnings differ only in
    // their path. One hit for each path shows that the two were neither merged nor put down to one
    // file.
    EXPECT_EQ(countOf(r.output, a + ":16:11: warning: Element 'adressOffset'"), 1u) << r.output;
    EXPECT_EQ(countOf(r.output, b + ":16:11: warning: Element 'adressOffset'"), 1u) << r.output;
}

TEST(CommandMessages, AFloodIsShownOnceWithItsCountUnlessVerbose) {
    TempDir out;
    const std::string svd = fixture("flood.svd");
    const auto quiet = RunKorvane("build " + svd + " -o " + out.path().string());
    ASSERT_EQ(quiet.status, 0) << quiet.output;
    // The fixture causes twelve of these warnings. Without -v they shrink to two mentions, one of
    // them the summary that speaks of 11 more: 1 + 11 = 12, the number the verbose run prints in
    // full.
    EXPECT_EQ(countOf(quiet.output, "Element 'colour'"), 2u) << quiet.output;
    EXPECT_NE(quiet.output.find(svd + ":16:11: warning: Element 'colour': This element is not "
                                      "expected ... and 11 more like it; --log for all [schema]\n"),
              std::string::npos)
        << quiet.output;
    // A warning of another kind is not swallowed by the flood.
    EXPECT_NE(quiet.output.find(svd + ":2:1: warning: Warning (Device: 'FLOOD')"),
              std::string::npos)
        << quiet.output;

    const auto verbose = RunKorvane("build " + svd + " -v -o " + out.path().string());
    EXPECT_EQ(countOf(verbose.output, "Element 'colour'"), 12u) << verbose.output;
    EXPECT_EQ(verbose.output.find("more like it"), std::string::npos) << verbose.output;

    // This run has no -v, yet its log must hold all twelve lines: shortening applies to the
    // printed text and not to the log.
    const auto log = out.path() / "all.log";
    ASSERT_EQ(
        RunKorvane("build " + svd + " -o " + out.path().string() + " --log " + log.string()).status,
        0);
    EXPECT_EQ(countOf(ReadFile(log), "Element 'colour'"), 12u);
}

TEST(CommandMessages, OversizedValueNamesAreWarningsWithoutVerbose) {
    TempDir out;
    const std::string svd = fixture("oversized_values.svd");
    const auto r = RunKorvane("build " + svd + " -o " + out.path().string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(svd + ":21:15: warning: the value descriptions of field 'MODE' of "
                                  "register 'CTRL' exceed 4095 characters; its values are "
                                  "labelled by name [conversion-note]\n"),
              std::string::npos)
        << r.output;
    // The common start of two different lines. The first warning is printed by itself, and a later
    // line repeats it with the number of the others.
    const std::string names =
        svd + ":18:13: warning: the value names of field 'MODE' of register 'CTRL' are oversized";
    EXPECT_NE(r.output.find(names + " [conversion-note]\n"), std::string::npos) << r.output;
    // One warning shown plus 63 more makes 64, the number of matching lines expected in the log
    // below.
    EXPECT_NE(r.output.find(names + " ... and 63 more like it; --log for all [conversion-note]\n"),
              std::string::npos)
        << r.output;
    // The log keeps the libraries' own lines.
    const auto log = out.path() / "all.log";
    ASSERT_EQ(
        RunKorvane("build " + svd + " -o " + out.path().string() + " --log " + log.string()).status,
        0);
    EXPECT_NE(ReadFile(log).find(svd + ": Warning: Bitfield values oversizded! [file: "),
              std::string::npos);
    // The text is matched letter for letter, so the unusual spelling in the search strings has to
    // stay as the log has it.
    EXPECT_EQ(countOf(ReadFile(log), svd + ": Warrning: Value names are oversized!\n"), 64u);
    // Quiet mode must print nothing at all here, although the same input has just produced
    // warnings.
    const auto quiet = RunKorvane("build " + svd + " -q -o " + out.path().string());
    EXPECT_EQ(quiet.output, "");
}

// The limit is inclusive: with 13 warnings, --max-warnings 13 passes and 12 fails, while --strict
// fails on the first. Going over the limit gives status 1, and a limit that is not a number is a
// usage error with status 2.
TEST(CommandMessages, WarningLimitsDecideTheExitStatus) {
    // The 13 are the twelve about 'colour' and the one about the device as a whole.
    const std::string flood = fixture("flood.svd");  // 13 warnings
    const std::string clean = example("acme_mc1.svd");
    TempDir in;
    // The batch command is given a folder, so the flood file is copied into one where it is the
    // sole input and the count stays 13.
    fs::copy_file(flood, in.path() / "flood.svd");
    struct Case {
        std::string arguments;
        int status;
    };
    const Case cases[] = {
        {"build " + flood, 0},
        {"build " + flood + " --strict", 1},
        {"build " + clean + " --strict", 0},
        {"build " + flood + " --max-warnings 13", 0},
        {"build " + flood + " --max-warnings 12", 1},
        {"build " + flood + " -q --strict", 1},
        {"batch " + in.path().string(), 0},
        {"batch " + in.path().string() + " --strict", 1},
        {"batch " + in.path().string() + " --max-warnings 13", 0},
        {"build " + flood + " --max-warnings many", 2},
    };
    for (const auto& c : cases) {
        // A new output folder for each case keeps the files of one run from affecting the next.
        TempDir out;
        const auto r = RunKorvane(c.arguments + " -o " + out.path().string());
        EXPECT_EQ(r.status, c.status) << c.arguments << "\n" << r.output;
        // The wording is checked for build alone; batch cases are judged by their status. The -q
        // case is included, so quiet mode must still say why the run failed.
        if (c.status == 1 && c.arguments.starts_with("build")) {
            EXPECT_NE(r.output.find("korvane: error: 13 warnings"), std::string::npos) << r.output;
        }
    }
}

// --strict and --max-warnings are decided while the previous set still stands, so a refused
// run replaces nothing; a failure that can only come after the move (the log, closed last)
// says that the new files were written.
TEST(CommandMessages, FailuresSayWhetherTheFilesWereReplaced) {
    // Each case describes a second run over files that an earlier run has already written.
    // `replaced` tells whether that second run should have put new files in their place.
    struct Case {
        std::string name;
        std::string command;  // build, convert or batch, of flood.svd (13 warnings)
        std::string options;
        int status;
        std::string says;
        bool replaced;
        // Shell text put in front of the command; most cases need none and leave it empty.
        std::string prefix = {};
    };
    const std::string kept = "; the previous files were left as they were";
    const Case cases[] = {
        {"Strict", "build", " --strict", 1, "13 warnings, and --strict allows none" + kept, false},
        {"MaxWarnings", "build", " --max-warnings 12", 1,
         "13 warnings, more than --max-warnings 12 allows" + kept, false},
        {"WithinMaxWarnings", "build", " --max-warnings 13", 0, "", true},
        {"ConvertStrict", "convert", " --strict", 1, "13 warnings, and --strict allows none" + kept,
         false},
        {"BatchStrict", "batch", " --strict", 1, "13 warnings, and --strict allows none" + kept,
         false},
        // A file size limit with its signal ignored: the log outgrows it, the outputs do not.
        {"LogFailsAfterTheMove", "build", " --log LOG", 1,
         "run.log: cannot write the log; the output files were written", true,
         "trap '' XFSZ; ulimit -f 2;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::create_directories(dir.path() / "in");
        fs::copy_file(fixture("flood.svd"), dir.path() / "in" / "flood.svd");
        const fs::path out = dir.path() / "out";
        const std::string input =
            (c.command == "batch" ? dir.path() / "in" : dir.path() / "in" / "flood.svd").string();
        const std::string run = c.command + " " + input + " -o " + out.string();
        // A first run without the extra options creates the previous set. It has to succeed, or
        // there would be nothing to keep or replace.
        ASSERT_EQ(RunKorvane(run).status, 0);
        for (const auto& e : fs::recursive_directory_iterator(out)) {
            // The same input gives the same output, so a rewritten file could look just like the
            // old one. The added line makes them differ: a file that still has it was not
            // replaced. The lock file is no output and stays unmarked.
            if (e.is_regular_file() && e.path().filename() != ".korvane.lock") {
                std::ofstream(e.path(), std::ios::app) << "previous\n";
            }
        }
        // Taken after the marks are added and before the second run, so an equal snapshot later
        // means that no file was changed, added or removed.
        const auto before = snapshot(out);
        std::string options = c.options;
        // The log's path is known only once the temporary folder exists, so the case holds the
        // word LOG and it is replaced here. The log lies beside the output folder and not in it,
        // which keeps it out of the snapshots.
        if (const auto at = options.find("LOG"); at != std::string::npos) {
            options.replace(at, 3, (dir.path() / "logs" / "run.log").string());
        }
        // The prefix acts on the shell that then starts the command. An ignored signal stays
        // ignored in the started program, so passing the size limit makes the write fail with an
        // error instead of killing the process.
        const auto r = RunKorvane(run + options, {.shellPrefix = c.prefix});
        EXPECT_EQ(r.status, c.status) << r.output;
        // An empty text is found at position 0, so the case that expects no message passes this
        // check without a special branch.
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.says << "\n" << r.output;
        const auto after = snapshot(out);
        // When files were replaced, no file may still carry the mark, which also catches a set
        // that was only partly moved. Otherwise names and contents must equal the earlier
        // snapshot.
        if (c.replaced) {
            for (const auto& [name, text] : after) {
                EXPECT_EQ(text.find("previous\n"), std::string::npos) << name;
            }
        } else {
            EXPECT_EQ(after, before);
        }
        // Holds for every case, successful or refused: no staging folder may remain at any depth.
        for (const auto& e : fs::recursive_directory_iterator(out)) {
            EXPECT_EQ(e.path().filename().string().find(".korvane-staging"), std::string::npos)
                << e.path();
        }
    }
}

TEST(CommandMessages, PlainWordsSaidOnce) {
    TempDir dir;
    // A regular file where a folder is needed: creating "file/out" below it must fail with "Not a
    // directory". The stream is a temporary that closes at the end of the statement, so the file
    // is complete before the command runs.
    std::ofstream(dir.path() / "file") << "x";
    const std::string blocked = (dir.path() / "file" / "out").string();
    const auto xml = dir.path() / "xml";
    fs::create_directories(xml);
    // Well-formed XML with an element that does not belong there; the message is expected to carry
    // the Name value, X.
    std::ofstream(xml / "top.xml") << "<Top Name=\"X\"><Wrong/></Top>";
    const auto damaged = dir.path() / "damaged";
    fs::create_directories(damaged);
    // Cut off in the middle of an attribute, so the XML itself cannot be parsed. The user should
    // read about the missing Name attribute and not the parser's own words.
    std::ofstream(damaged / "top.xml") << "<Top Name=";
    struct Case {
        std::string arguments;
        int status;
        std::string says;
    };
    // The misspelt commands close to a real one get a suggestion, while "frobnicate" resembles
    // none and gets the list of commands instead.
    const Case cases[] = {
        {"build " + dir.path().string() + " -o " + blocked, 1,
         "korvane: error: " + dir.path().string() + ": is a directory"},
        {"build " + example("acme_mc1.svd") + " -o " + blocked, 1,
         "korvane: error: " + blocked + ": cannot create the output directory: Not a directory\n"},
        {"build " + (dir.path() / "none.svd").string(), 1,
         "korvane: error: Could not find file '" + (dir.path() / "none.svd").string() + "'"},
        {"compile " + xml.string() + " -o " + (dir.path() / "o").string(), 1,
         "korvane: error: " + xml.string() + ": X: "},
        {"compile " + damaged.string() + " -o " + (dir.path() / "o").string(), 1,
         "korvane: error: " + (damaged / "top.xml").string() + ": no Name attribute"},
        {"biuld x.svd", 2, "korvane: error: unknown command 'biuld'; did you mean 'build'?"},
        {"comple x", 2, "did you mean 'compile'?"},
        {"frobnicate", 2, "the commands are build, convert, compile, batch, check"},
        {"chek a.svd", 2, "did you mean 'check'?"},
    };
    for (const auto& c : cases) {
        const auto r = RunKorvane(c.arguments);
        EXPECT_EQ(r.status, c.status) << c.arguments << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.arguments << "\n" << r.output;
        // These three checks keep raw diagnostics out of the printed text, whatever the case
        // expects to read. A quote at the end of a line would be left over from such a message.
        EXPECT_EQ(r.output.find("ERROR"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("parser error"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("\"\n"), std::string::npos) << "stray quote\n" << r.output;
    }
}

TEST(CommandMessages, ASecondDeviceInTheSameFolderStopsAndDeletesNothing) {
    TempDir dir;
    const auto out = dir.path() / "out";
    ASSERT_EQ(RunKorvane("build " + example("acme_mc1.svd") + " -o " + out.string()).status, 0);
    const auto before = snapshot(out);
    // This key is read with at() further down, which throws if it is missing, so the test stops
    // here with a clear failure instead.
    ASSERT_TRUE(before.count("ph/gpioa.ph"));

    const auto r = RunKorvane("build " + example("acme_mc2.svd") + " -o " + out.string());
    EXPECT_EQ(r.status, 1) << r.output;
    // The refusal has to name both devices and both ways out: another output folder, or a separate
    // PH folder.
    for (const char* says : {"'acme_mc1'", "'acme_mc2'", "-o DIR", "--ph-dir DIR"}) {
        EXPECT_NE(r.output.find(says), std::string::npos) << says << "\n" << r.output;
    }
    EXPECT_EQ(snapshot(out), before);

    // Rebuilding the same device works as before; the other device in a PH directory of its
    // own leaves the first one's PH files alone.
    EXPECT_EQ(RunKorvane("build " + example("acme_mc1.svd") + " -o " + out.string()).status, 0);
    // The PH folder is given relative to the output folder, so the files are expected in out/ph2,
    // next to the first device's out/ph.
    const auto own =
        RunKorvane("build " + example("acme_mc2.svd") + " -o " + out.string() + " --ph-dir ph2");
    EXPECT_EQ(own.status, 0) << own.output;
    EXPECT_EQ(ReadFile(out / "ph" / "gpioa.ph"), before.at("ph/gpioa.ph"));
    EXPECT_TRUE(fs::exists(out / "ph2" / "wdt.ph"));
}

// Parses a JSON report with Python's json module and lists what the checks need, one item a
// line: "format N", "input PATH BUILT", "SEVERITY FILE LINE COLUMN RULE MESSAGE" per
// diagnostic, "failure MESSAGE", "file PATH", "totals INPUTS FAILED WARNINGS".
std::string parsedReport(const fs::path& report) {
    // The script also checks the report's form. Reading it as ASCII fails on any raw non-ASCII
    // byte, and the assert fails if a diagnostic has a key too many or too few. For the version
    // and the milliseconds it prints only the type, because their values change between runs. A
    // JSON null is printed as None.
    static const char* kScript = R"(import json, sys
r = json.load(open(sys.argv[1], encoding='ascii'))
print('format', r['format'], type(r['version']).__name__)
def diagnostics(items):
    for d in items:
        assert sorted(d) == ['column', 'file', 'line', 'message', 'rule', 'severity'], d
        print(d['severity'], d['file'], d['line'], d['column'], d['rule'], d['message'])
for i in r['inputs']:
    print('input', i['path'], i['built'])
    diagnostics(i['diagnostics'])
diagnostics(r['diagnostics'])
for f in r['failures']:
    print('failure', f['message'])
for f in r['files_written']:
    print('file', f)
t = r['totals']
print('totals', t['inputs'], t['failed'], t['warnings'], type(t['milliseconds']).__name__)
)";
    const fs::path listing = report.string() + ".txt";
    // The script contains quotes and line breaks, so it must be quoted to reach Python as one
    // argument. Errors go to the same file as the listing, which keeps Python's traceback for the
    // caller.
    const std::string command = "python3 -c " + ShellQuoted(kScript) + " " +
                                ShellQuoted(report.string()) + " > " +
                                ShellQuoted(listing.string()) + " 2>&1";
    // A failure is returned as text and not reported here. The callers' searches then fail and
    // print this text, which shows the reason.
    if (std::system(command.c_str()) != 0) return "python3 could not parse: " + ReadFile(listing);
    return ReadFile(listing);
}

// Tries the import itself, so a missing interpreter and one without the json module both count as
// no Python. The JSON tests are then skipped, not failed.
bool havePython() { return std::system("python3 -c 'import json' >/dev/null 2>&1") == 0; }

TEST(CommandMessages, JsonReportOfABuildNamesEveryWarning) {
    if (!havePython()) GTEST_SKIP() << "python3 is not installed";
    TempDir dir;
    const std::string a = fixture("family_a.svd"), flood = fixture("flood.svd");
    const auto log = dir.path() / "all.log";
    // With the errors kept apart, r.output holds the report alone and can be saved as a JSON file;
    // mixed-in messages would break the parsing.
    const auto r = RunKorvane("build " + a + " " + flood + " --name fam --json -o " +
                                  (dir.path() / "out").string() + " --log " + log.string(),
                              {.errorsApart = true, .shellPrefix = {}});
    ASSERT_EQ(r.status, 0) << r.output << r.errors;
    std::ofstream(dir.path() / "report.json") << r.output;
    const std::string listing = parsedReport(dir.path() / "report.json");

    EXPECT_NE(listing.find("input " + a + " True\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("input " + flood + " True\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("format 1 str\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("warning " + a +
                           " 16 11 schema Element 'adressOffset': This element "
                           "is not expected."),
              std::string::npos)
        << listing;
    EXPECT_NE(listing.find("warning " + flood + " 2 1 conversion-note Warning (Device: 'FLOOD')"),
              std::string::npos)
        << listing;
    // Every warning of the log is in the report, the flood's too.
    std::istringstream lines(ReadFile(log));
    std::size_t warnings = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("Warning (") == std::string::npos) continue;
        ++warnings;
    }
    // The 13 warnings of the flood file and the one of family_a.svd.
    EXPECT_EQ(warnings, 14u);
    // The leading line break limits the count to lines that begin with the severity. The listing
    // starts with its format line, so even the first diagnostic has a line break before it.
    EXPECT_EQ(countOf(listing, "\nwarning "), 14u) << listing;
    // Two inputs, none failed, 14 warnings, and a whole number for the time.
    EXPECT_NE(listing.find("totals 2 0 14 int\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("file " + (dir.path() / "out" / "perfam.p").string() + "\n"),
              std::string::npos)
        << listing;
}

TEST(CommandMessages, JsonReportOfABatchNamesFailuresAndWarnings) {
    if (!havePython()) GTEST_SKIP() << "python3 is not installed";
    TempDir dir;
    const auto in = dir.path() / "in";
    fs::create_directories(in);
    fs::copy_file(fixture("flood.svd"), in / "flood.svd");
    fs::copy_file(fixture("refused_number.svd"), in / "refused_number.svd");
    const auto r =
        RunKorvane("batch " + in.string() + " --json -o " + (dir.path() / "out").string(),
                   {.errorsApart = true, .shellPrefix = {}});
    // One good and one refused input: the batch as a whole fails, but its report must still be
    // complete and readable.
    EXPECT_EQ(r.status, 1) << r.output << r.errors;
    std::ofstream(dir.path() / "report.json") << r.output;
    const std::string listing = parsedReport(dir.path() / "report.json");
    EXPECT_NE(listing.find("input " + (in / "flood.svd").string() + " True\n"), std::string::npos)
        << listing;
    EXPECT_NE(listing.find("input " + (in / "refused_number.svd").string() + " False\n"),
              std::string::npos)
        << listing;
    EXPECT_NE(listing.find("failure The SVD file '" + (in / "refused_number.svd").string() +
                           "' could not be read"),
              std::string::npos)
        << listing;
    // The failed input's diagnostics hold its cause, with its place, and the failure itself.
    EXPECT_NE(listing.find("error " + (in / "refused_number.svd").string() +
                           " 15 11 load-failed The number '4k' is not in a valid SVD number "
                           "format."),
              std::string::npos)
        << listing;
    // The failure itself belongs to no place in the file, so its line and column are null in the
    // report and appear as None.
    EXPECT_NE(listing.find("error " + (in / "refused_number.svd").string() +
                           " None None failed The SVD file '"),
              std::string::npos)
        << listing;
    // The report lists all twelve although -v is not given, unlike the printed text, which would
    // shorten them.
    EXPECT_EQ(countOf(listing, "Element 'colour'"), 12u) << listing;
    // Two inputs, one failed. The flood file accounts for 13 of the 14 warnings, which leaves one
    // from the refused file: it counts even though that input was not built.
    EXPECT_NE(listing.find("totals 2 1 14 int\n"), std::string::npos) << listing;
}

TEST(CommandMessages, BatchCountsWarningsPerFileAndSaysWhereTheLinesAre) {
    TempDir dir;
    const auto in = dir.path() / "in";
    fs::create_directories(in);
    fs::copy_file(fixture("flood.svd"), in / "flood.svd");
    fs::copy_file(example("acme_mc1.svd"), in / "acme_mc1.svd");
    const auto plain = RunKorvane("batch " + in.string() + " -o " + (dir.path() / "a").string());
    EXPECT_EQ(plain.status, 0) << plain.output;
    EXPECT_NE(plain.output.find("  " + (in / "flood.svd").string() + ": 13 warnings\n"),
              std::string::npos)
        << plain.output;
    // A file without warnings gets no line of its own in the summary.
    EXPECT_EQ(plain.output.find("  " + (in / "acme_mc1.svd").string() + ": "), std::string::npos)
        << plain.output;
    EXPECT_NE(plain.output.find("--log FILE writes them all, -v prints them"), std::string::npos)
        << plain.output;

    const auto log = dir.path() / "batch.log";
    const auto logged = RunKorvane("batch " + in.string() + " -o " + (dir.path() / "b").string() +
                                   " --log " + log.string());
    // With a log, the text points to that log, where the plain run above suggests --log and -v.
    // The two runs use separate output folders.
    EXPECT_NE(logged.output.find("Every warning line is in " + log.string()), std::string::npos)
        << logged.output;
    EXPECT_EQ(countOf(ReadFile(log), "Element 'colour'"), 12u);
}

}  // namespace
