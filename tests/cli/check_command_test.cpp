/*
 * Runs the `check` command in-process and compares its exit status, printed lines, log and JSON
 * with what fixture and vendor SVD files must give. Each test passes its arguments through one
 * helper that returns the status and both captured streams, so the cases need no child process.
 * Fixture tests pin exact text and totals. Vendor tests check properties instead: places that
 * point at the right tags, text and JSON that agree on counts, and a few known finding lines.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "run.hpp"
#include "support/json_value.hpp"
#include "support/shared_svd.hpp"
#include "support/temp_dir.hpp"
#include "tessaly/svd_checker.hpp"

namespace {
namespace fs = std::filesystem;
using korvane::test::ParseJson;

// What one run left behind. The members are filled by position in `check`, so their order there
// and here must stay the same.
struct Result {
    // 0 when no finding counts against the input, 1 when one does or a file cannot be loaded, 2
    // when the arguments are refused.
    int status;
    // Findings, the summary line, the rule list or the JSON document; findings go here even when
    // they are errors.
    std::string out;
    // The `-v` progress line and the reasons for refused arguments.
    std::string err;
};

// Puts the program and command names in front, as a command line would have them, so callers give
// only what follows `check`. Fresh string streams for each call keep the output of one run out of
// the next.
Result check(std::vector<std::string> args) {
    args.insert(args.begin(), {"korvane", "check"});
    std::ostringstream out, err;
    const int status = korvane::cli::run(args, out, err);
    return {status, out.str(), err.str()};
}

// Only builds the path and does not look for the file, so the "missing.svd" case can use it for a
// file meant to be absent.
std::string fixture(const char* name) {
    return (fs::path(KORVANE_TESTS_DIR) / "data" / "check" / name).string();
}

// Pins the whole output, so a new finding, a changed order or a reworded message fails here. The
// overlap is partial: bytes 0x0..0x3 and 0x2..0x5 share 0x2 and 0x3. One error is enough for
// status 1.
TEST(CheckCommand, PrintsOneLinePerFindingAndASummary) {
    const std::string path = fixture("registers.svd");
    const Result r = check({path});
    EXPECT_EQ(r.status, 1);
    // Notes are counted, not printed.
    EXPECT_EQ(r.out, path +
                         ":10:5: warning: peripheral 'UART0' has no address block "
                         "[block-missing]\n" +
                         path +
                         ":18:11: error: register 'B' (bytes 0x2..0x5) overlaps register 'A' "
                         "(bytes 0x0..0x3) in peripheral 'UART0' [register-overlap]\n" +
                         path + ": 1 error, 1 warning, 10 notes\n");
    EXPECT_EQ(r.err, "");
}

// Searches for the line from its position on, without the path, so other findings of the fixture
// do not matter. The two hits must appear as one line with "(2 times", not as two lines.
TEST(CheckCommand, RepeatedFindingsAreCounted) {
    const Result r = check({fixture("blocks.svd")});
    EXPECT_NE(r.out.find(":23:11: error: register 'OUT' at offset 0x200 lies outside every "
                         "address block of peripheral 'UART0' (2 times, in the elements of one "
                         "array or in derived copies) [register-outside-block]\n"),
              std::string::npos)
        << r.out;
}

// -q prints the errors, -v the notes and a progress line too; the log takes every line.
TEST(CheckCommand, QuietVerboseAndLogChooseTheLines) {
    korvane::test::TempDir dir;
    const std::string path = fixture("registers.svd");
    const std::string log = (dir.path() / "check.log").string();
    const Result quiet = check({path, "-q", "--log", log});
    // The warning line is gone, but the summary still counts it and the 10 notes: `-q` chooses
    // what is printed, not what is found.
    EXPECT_EQ(quiet.out, path +
                             ":18:11: error: register 'B' (bytes 0x2..0x5) overlaps register 'A' "
                             "(bytes 0x0..0x3) in peripheral 'UART0' [register-overlap]\n" +
                             path + ": 1 error, 1 warning, 10 notes\n");
    // Read only after the run has returned. The log comes from the `-q` run, so the warning and
    // note found in it show that it does not follow the choice made for the screen.
    std::ifstream in(log);
    const std::string logged((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(logged.find("korvane: checking " + path + "\n"), std::string::npos) << logged;
    EXPECT_NE(logged.find(":10:5: warning: peripheral 'UART0' has no address block"),
              std::string::npos);
    EXPECT_NE(logged.find(": note: register 'B' of peripheral 'UART0' has no description"),
              std::string::npos);
    EXPECT_NE(logged.find(path + ": 1 error, 1 warning, 10 notes\n"), std::string::npos);
    const Result verbose = check({path, "-v"});
    // Counts line feeds: 1 error, 1 warning, 10 notes and the summary make 13 lines. The progress
    // line is not among them, because it goes to the error stream.
    std::size_t lines = 0;
    for (char c : verbose.out) lines += c == '\n';
    EXPECT_EQ(lines, 1u + 1u + 10u + 1u) << verbose.out;
    EXPECT_EQ(verbose.err, "korvane: checking " + path + "\n");
    // The two options contradict each other, so the run is refused with status 2 rather than one
    // of them winning.
    EXPECT_EQ(check({path, "-q", "-v"}).status, 2);
}

// Naming an input as the log must be refused before the log is opened, since opening it for
// writing would empty the SVD file.
TEST(CheckCommand, TheLogMayNotReplaceAFileItChecks) {
    korvane::test::TempDir dir;
    const fs::path copy = dir.path() / "chip.svd";
    // Works on a copy, so that a failure of this rule cannot overwrite the fixture the other tests
    // read.
    fs::copy_file(fixture("reset.svd"), copy);
    const Result r = check({copy.string(), "--log", copy.string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("the log would replace it"), std::string::npos) << r.err;
    // An unchanged size shows that the refused run has not truncated or replaced the copy.
    EXPECT_EQ(fs::file_size(copy), fs::file_size(fixture("reset.svd")));
}

// Compares the printed list with the checker's own rule table, row by row and in table order, so a
// new rule needs no change here.
TEST(CheckCommand, ListRulesPrintsEveryRuleOnce) {
    const Result r = check({"--list-rules"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    const auto& rules = tessaly::SvdChecker::Rules();
    // Must stop the test on a mismatch: the loop below uses the row number as an index into the
    // rules.
    ASSERT_EQ(rows.size(), rules.size()) << r.out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The first two words of a row, split at whitespace, are the rule's id and its severity.
        // The description may hold spaces, so it is searched for in the whole row.
        std::istringstream row(rows[i]);
        std::string id, level;
        row >> id >> level;
        EXPECT_EQ(id, rules[i].id);
        EXPECT_EQ(level, tessaly::SvdChecker::SeverityName(rules[i].severity));
        EXPECT_NE(rows[i].find(std::string(rules[i].finds)), std::string::npos);
    }
}

// One command line, without the program and command names, and the exit status it must give. SVD
// files are given by bare name and become fixture paths in the test.
struct ExitCase {
    std::vector<std::string> args;
    int status;
};

// Named by its arguments, not by its bytes, so that a failure reads the same in every build.
void PrintTo(const ExitCase& c, std::ostream* os) {
    for (const std::string& a : c.args) *os << a << ' ';
    *os << "-> " << c.status;
}

class CheckExit : public ::testing::TestWithParam<ExitCase> {};

// Turns the case's arguments into a real command line and compares only the status; both streams
// are shown on failure to tell which finding or refusal decided it.
TEST_P(CheckExit, FollowsTheFindings) {
    std::vector<std::string> args;
    for (const std::string& a : GetParam().args) {
        // An argument longer than ".svd" that ends in it is a fixture name; options and rule
        // settings pass unchanged. The length test comes first because `size() - 4` would wrap
        // around for a shorter argument and `compare` would throw.
        args.push_back(a.size() > 4 && a.compare(a.size() - 4, 4, ".svd") == 0 ? fixture(a.c_str())
                                                                               : a);
    }
    const Result r = check(args);
    EXPECT_EQ(r.status, GetParam().status) << r.out << r.err;
}

// A rule setting changes what counts. "registers.svd" has one error, one warning and 10 notes:
// lowering the overlap to a note and turning "block-missing" off leaves only notes, hence 0 even
// under `--strict`. An unknown rule, an unknown level, a setting without "=" and an empty command
// line give 2, while an absent file gives 1, as a failed input does.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckExit,
    ::testing::Values(ExitCase{{"reset.svd"}, 0},                   // warnings only
                      ExitCase{{"reset.svd", "--strict"}, 1},       // warnings count
                      ExitCase{{"registers.svd"}, 1},               // an error
                      ExitCase{{"reset.svd", "registers.svd"}, 1},  // one of several files
                      ExitCase{{"registers.svd", "--rule", "register-overlap=off"}, 0},
                      ExitCase{{"registers.svd", "--rule", "register-overlap=warning"}, 0},
                      ExitCase{{"reset.svd", "--rule", "reset-beyond-size=error"}, 1},
                      ExitCase{{"places.svd", "--rule", "register-overlap=off", "--rule",
                                "derived-unknown=warning"},
                               0},
                      // Notes never fail a run, not under --strict either.
                      ExitCase{{"descriptions.svd", "--strict"}, 0},
                      ExitCase{{"registers.svd", "--rule", "register-overlap=note", "--rule",
                                "block-missing=off", "--strict"},
                               0},
                      ExitCase{{"reset.svd", "--rule", "no-such-rule=off"}, 2},
                      ExitCase{{"reset.svd", "--rule", "reset-beyond-size=loud"}, 2},
                      ExitCase{{"reset.svd", "--rule", "reset-beyond-size"}, 2}, ExitCase{{}, 2},
                      ExitCase{{"missing.svd"}, 1}));

// An overlap that is off is dropped, not turned into a note: the errors fall from 1 to 0 and the
// notes stay at 10. The summary then writes "0 errors" in the plural.
TEST(CheckCommand, TurnedOffRulesPrintNothing) {
    const Result r = check({fixture("registers.svd"), "--rule", "register-overlap=off"});
    EXPECT_EQ(r.out, fixture("registers.svd") +
                         ":10:5: warning: peripheral 'UART0' has no address block "
                         "[block-missing]\n" +
                         fixture("registers.svd") + ": 0 errors, 1 warning, 10 notes\n");
}

// The totals add up over both files. "registers.svd" brings 1 error, 1 warning and 10 notes, so
// "places.svd" must bring 2, 1 and 3, which are the 6 diagnostics expected of it below.
TEST(CheckCommand, JsonHoldsEveryFindingOfEveryFile) {
    const Result r = check({fixture("registers.svd"), fixture("places.svd"), "--json"});
    EXPECT_EQ(r.status, 1);
    const auto doc = ParseJson(r.out);
    EXPECT_EQ(doc["format"].number(), 1);
    EXPECT_EQ(doc["command"].text(), "check");
    EXPECT_EQ(doc["exit_status"].number(), 1);
    ASSERT_EQ(doc["inputs"].size(), 2u);
    EXPECT_EQ(doc["totals"]["errors"].number(), 3);
    EXPECT_EQ(doc["totals"]["warnings"].number(), 2);
    EXPECT_EQ(doc["totals"]["notes"].number(), 13);
    EXPECT_EQ(doc["inputs"][0]["notes"].number(), 10);
    const auto& places = doc["inputs"][1];
    EXPECT_EQ(places["path"].text(), fixture("places.svd"));
    // Notes are in the document too.
    ASSERT_EQ(places["diagnostics"].size(), 6u);
    // A finding in full, picked by its index, so this also pins the order of the diagnostics
    // within a file.
    const auto& second = places["diagnostics"][4];
    EXPECT_EQ(second["file"].text(), fixture("places.svd"));
    EXPECT_EQ(second["line"].number(), 26);
    EXPECT_EQ(second["column"].number(), 105);
    EXPECT_EQ(second["severity"].text(), "error");
    EXPECT_EQ(second["rule"].text(), "derived-unknown");
    EXPECT_EQ(second["count"].number(), 1);
    EXPECT_EQ(second["message"].text(),
              "derivedFrom 'GHOST' of field 'F' of register 'B' of peripheral 'UART0' names no "
              "field");
}

// A file too large to expand is that file's failure, a finding like any other: the other
// files keep theirs.
TEST(CheckCommand, JsonKeepsTheOtherFilesWhenOneIsTooLargeToExpand) {
    // Lies in the folder of size-limit fixtures, outside the one `fixture` looks in, so its path
    // is built by hand.
    const std::string large =
        (fs::path(KORVANE_TESTS_DIR) / "data" / "limits" / "derived_array.svd").string();
    // The same two files without the large one: the baseline that the run below must still reach.
    const auto alone =
        ParseJson(check({fixture("registers.svd"), fixture("places.svd"), "--json"}).out);
    // The failing file stands in the middle, so the test covers both a file checked before the
    // failure and one checked after it.
    const Result r = check({fixture("registers.svd"), large, fixture("places.svd"), "--json"});
    EXPECT_EQ(r.status, 1);
    korvane::test::JsonValue doc;
    ASSERT_NO_THROW(doc = ParseJson(r.out)) << r.out << r.err;
    ASSERT_EQ(doc["inputs"].size(), 3u);
    // The large file shifts what follows by one place: input 2 here is input 1 of the baseline.
    EXPECT_EQ(doc["inputs"][0]["diagnostics"].size(), alone["inputs"][0]["diagnostics"].size());
    EXPECT_EQ(doc["inputs"][2]["diagnostics"].size(), alone["inputs"][1]["diagnostics"].size());
    const auto& failed = doc["inputs"][1];
    EXPECT_EQ(failed["path"].text(), large);
    // The load failure replaces all other findings of that file, so exactly one diagnostic is
    // left, under its own rule id. Its message gives the bare file name, while "path" keeps the
    // path as it was passed.
    ASSERT_EQ(failed["diagnostics"].size(), 1u);
    EXPECT_EQ(failed["diagnostics"][0]["rule"].text(), "load-failed");
    EXPECT_EQ(failed["diagnostics"][0]["message"].text(),
              "The SVD file 'derived_array.svd' is too large to expand: with register 'R%s' of "
              "peripheral 'P' (dim 150000) the device would have more than 500000 registers, "
              "fields and values.");
    // The failure counts as one error in the totals, on top of those of the other two files.
    EXPECT_EQ(doc["totals"]["errors"].number(), alone["totals"]["errors"].number() + 1);
}

// Puts awkward characters in both places where text reaches the document from outside, the file's
// path and a name inside the file, then looks at the raw bytes as well as the parsed values.
TEST(CheckCommand, JsonIsAsciiAndEscapesWhatItMust) {
    korvane::test::TempDir dir;
    const fs::path path = dir.path() / "odd \"name\".svd";
    std::string text;
    {
        // Starts from a fixture known to load. The replacement below swaps the 14 characters of
        // `<name>A</name>` for the odd name and leaves the rest alone.
        std::ifstream in(fixture("registers.svd"));
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    // A register name with a quote, a backslash and a letter beyond ASCII.
    text.replace(text.find("<name>A</name>"), 14, "<name>R\"\xC3\x84\\</name>");
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // check reads it.
    std::ofstream(path) << text;
    const Result r = check({path.string(), "--json"});
    // The cast matters: where `char` is signed, a byte such as 0xC3 is negative and would pass the
    // comparison.
    for (char c : r.out) ASSERT_LT(static_cast<unsigned char>(c), 0x80u) << r.out;
    EXPECT_NE(r.out.find("R\\\"\\u00c4\\\\"), std::string::npos) << r.out;
    korvane::test::JsonValue doc;
    ASSERT_NO_THROW(doc = ParseJson(r.out)) << r.out;
    EXPECT_EQ(doc["inputs"][0]["path"].text(), path.string());
    // The finding may stand at any index, so all messages are searched. The parsed text is
    // expected with '?' in the letter's place; the escape itself is checked on the raw output
    // above.
    bool named = false;
    const auto& findings = doc["inputs"][0]["diagnostics"];
    for (std::size_t i = 0; i < findings.size(); ++i) {
        named = named ||
                findings[i]["message"].text().find("register name 'R\"?\\'") != std::string::npos;
    }
    EXPECT_TRUE(named) << r.out;
}

// Every vendor file checks to the end, with exit 0 or 1 and JSON that parses; the known
// faults of some of them are found.
class VendorCheck : public ::testing::TestWithParam<std::string> {};

// Checks the same file once as text and once as JSON, then compares the two runs with each other
// and the JSON places with the file's own bytes.
TEST_P(VendorCheck, FinishesWithFindings) {
    KORVANE_REQUIRE_SHARED_SVD();
    const fs::path path = korvane::test::SharedSvdDir() / GetParam();
    if (!fs::exists(path)) GTEST_SKIP() << path << " is absent";
    const Result text = check({path.string()});
    // Findings are expected in real files, so 1 is as good as 0; 2 would mean the arguments were
    // refused.
    EXPECT_TRUE(text.status == 0 || text.status == 1) << text.err;
    EXPECT_EQ(text.err, "");
    const Result json = check({path.string(), "--json"});
    EXPECT_EQ(json.status, text.status);
    korvane::test::JsonValue doc;
    // Prints only the first 2000 characters on failure, since the document of a large device can
    // be very long.
    ASSERT_NO_THROW(doc = ParseJson(json.out)) << json.out.substr(0, 2000);
    ASSERT_EQ(doc["inputs"].size(), 1u);
    const auto& findings = doc["inputs"][0]["diagnostics"];
    for (std::size_t i = 0; i < findings.size(); ++i) {
        // Lines and columns count from 1, so a finding without a place, given as 0, fails here.
        EXPECT_GE(findings[i]["line"].number(), 1);
        EXPECT_GE(findings[i]["column"].number(), 1);
    }
    // Each finding stands at a start tag of the element kind its rule is about, which shows
    // that the places counted while reading match the file's tags.
    const std::map<std::string, std::vector<std::string>> kinds = {
        {"register-overlap", {"register"}},
        {"field-overlap", {"field"}},
        {"field-outside-register", {"field"}},
        {"value-too-wide", {"enumeratedValue"}},
        {"value-repeated", {"enumeratedValue"}},
        {"reset-beyond-size", {"resetValue", "resetMask"}},
        {"register-outside-block", {"register"}},
        {"block-overlap", {"addressBlock", "peripheral"}},
        {"block-overlap-own", {"addressBlock"}},
        {"block-empty", {"addressBlock"}},
        {"block-missing", {"peripheral"}},
        {"block-beyond-address-space", {"addressBlock", "peripheral"}},
        {"peripheral-unaligned", {"peripheral"}},
        {"reserved-name-repeated", {"register", "field"}},
        {"field-access-contradiction", {"field"}},
        {"alternate-unknown", {"register"}},
        {"cpu-name-unknown", {"cpu"}},
        {"cpu-incomplete", {"cpu"}},
        {"interrupt-number-missing", {"interrupt"}},
        {"interrupt-beyond-count", {"interrupt"}},
        {"interrupt-core-name", {"interrupt"}},
        {"description-missing", {"peripheral", "register", "field"}},
        {"description-repeats-name", {"peripheral", "register", "field"}},
        {"name-repeated", {"peripheral", "cluster", "register", "field"}},
        {"name-not-identifier", {"peripheral", "cluster", "register", "field"}},
        {"derived-unknown", {"peripheral", "cluster", "register", "field", "enumeratedValues"}},
        {"dim-increment-small", {"cluster", "register", "field"}},
        {"interrupt-names", {"interrupt"}},
        {"interrupt-numbers", {"interrupt"}},
        {"container-repeated", {"peripherals", "registers", "fields"}}};
    // Lines end at a line feed (a carriage return before it belongs to the line end), as grep
    // and sed count them; a lone carriage return is no line end.
    std::vector<std::string> lines(1);
    {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // Drops the carriage return of a CR LF pair and keeps a lone one as text: "a\r\nb\rc"
            // gives the two lines "a" and "b\rc".
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
            if (bytes[i] == '\n') {
                lines.emplace_back();
            } else {
                lines.back() += bytes[i];
            }
        }
    }
    for (std::size_t i = 0; i < findings.size(); ++i) {
        const auto kind = kinds.find(findings[i]["rule"].text());
        // A rule that is not in the table is passed over, so a new rule has its places checked
        // only once it is entered there.
        if (kind == kinds.end()) continue;
        const auto row = static_cast<std::size_t>(findings[i]["line"].number());
        // Must stop the test, because `row` indexes the lines just below.
        ASSERT_LE(row, lines.size());
        // Columns count characters; step over UTF-8 continuation bytes.
        const std::string& line = lines[row - 1];
        std::size_t at = 0;
        // Walks from column 1 to the finding's column, one character a step, to get a byte offset.
        // With "é<field>" and column 2, the step moves to byte 1, skips the continuation byte and
        // ends at byte 2, the "<".
        for (auto column = static_cast<std::size_t>(findings[i]["column"].number()); column > 1;
             --column) {
            ++at;
            while (at < line.size() && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80) ++at;
        }
        // The character after the name must end it; otherwise "<register" would also match
        // "<registers>", and "<field" would match "<fields>".
        bool matches = false;
        for (const std::string& name : kind->second) {
            const std::string tag = "<" + name;
            matches = matches ||
                      (line.compare(at, tag.size(), tag) == 0 && at + tag.size() < line.size() &&
                       std::string(" >/\t").find(line[at + tag.size()]) != std::string::npos);
        }
        EXPECT_TRUE(matches) << findings[i]["rule"].text() << " at " << row << ": " << line;
    }
    // The text lines and the JSON tell the same count, notes aside.
    std::size_t printed = 0;
    std::size_t notes = 0;
    // Each printed finding takes exactly one line, so line feeds can stand for findings.
    for (char c : text.out) printed += c == '\n';
    for (std::size_t i = 0; i < findings.size(); ++i)
        notes += findings[i]["severity"].text() == "note";
    // The 1 is the summary line. With the numbers of "registers.svd": 12 findings less 10 notes
    // plus 1 make 3 lines.
    EXPECT_EQ(printed, findings.size() - notes + 1);
    EXPECT_EQ(doc["inputs"][0]["notes"].number(), static_cast<double>(notes));
}

// GoogleTest allows only letters, digits and underscores in a parameter name, so the function at
// the end maps the rest to "_": "quirks/esp32.svd" becomes "quirks_esp32_svd". Two files must not
// map to the same name.
INSTANTIATE_TEST_SUITE_P(SharedSvd, VendorCheck,
                         ::testing::Values("ARM_Sample.svd", "ATSAMD21E18A.svd", "ATSAMD21G18A.svd",
                                           "LPC176x5x_v0.2.svd", "MK20D5.svd", "STM32F401.svd",
                                           "STM32F411.svd", "TM4C123GH6PM.svd", "XMC4500.svd",
                                           "esp32c3.svd", "k210.svd", "nrf52833.svd",
                                           "nrf52840.svd", "rp2040.svd", "quirks/MSP432P401M.svd",
                                           "quirks/R7FA2A1AB.svd", "quirks/STM32F042x.svd",
                                           "quirks/STM32F446.svd", "quirks/esp32.svd"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name;
                             for (char c : info.param)
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// A vendor file, relative to the shared folder, and text its check must print right after the
// path. The text may be just the start of a line.
struct KnownFault {
    const char* file;
    const char* line;  // a finding line without the path
};

// Named by what it is, not by its bytes, so that a failure reads the same in every build.
void PrintTo(const KnownFault& fault, std::ostream* os) { *os << fault.file << fault.line; }

class VendorFault : public ::testing::TestWithParam<KnownFault> {};

// Looks for the path and the text joined together, so the text must begin where the path ends,
// with its colon.
TEST_P(VendorFault, IsFound) {
    KORVANE_REQUIRE_SHARED_SVD();
    const fs::path path = korvane::test::SharedSvdDir() / GetParam().file;
    if (!fs::exists(path)) GTEST_SKIP() << path << " is absent";
    const Result r = check({path.string()});
    EXPECT_NE(r.out.find(path.string() + GetParam().line), std::string::npos) << r.out;
}

// The summary can be asked for as well: ": 0 errors, " demands that a file has no error at all. In
// the field case, [30:1] and [1:0] share only bit 1, which is enough for an overlap.
INSTANTIATE_TEST_SUITE_P(
    SharedSvd, VendorFault,
    ::testing::Values(
        // The second registers block of a peripheral (lines counted by line feeds: the file's
        // lone carriage returns end no line).
        KnownFault{"quirks/MSP432P401M.svd",
                   ":35797:9: error: a second <registers> block in one <peripheral> (line 35715)"},
        // A field given twice in one register.
        // Fields named RESERVED, given many times: one finding for the register.
        KnownFault{"LPC176x5x_v0.2.svd",
                   ":1184:5: warning: field name 'RESERVED' is given 2 times in register 'IER' "
                   "of peripheral 'UART0'"},
        // PMUX1_%s takes its 8 bits from PMUX0_%s: no overlapping copies.
        KnownFault{"ATSAMD21G18A.svd", ": 0 errors, "},
        KnownFault{"LPC176x5x_v0.2.svd",
                   ":207:7: error: field 'RESERVED' [30:1] overlaps field 'CLKSEL' [1:0] in "
                   "register 'CLKSEL' of peripheral 'WDT' [field-overlap]"},
        KnownFault{"TM4C123GH6PM.svd",
                   ":19644:7: warning: address block 0x400FE000..0x400FEFFF of peripheral "
                   "'SYSCTL' overlaps"}));

}  // namespace
