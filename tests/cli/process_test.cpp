/*
 * Runs whole korvane commands (build, convert, compile and batch) and checks the exit status, the
 * printed text and the files left behind. Expected files come from stored golden trees or from a
 * second route to the same result, such as convert followed by compile. The statuses expected
 * throughout are 0 for success, also with warnings, 1 for input that cannot be processed and 2 for
 * a wrong command line. Tests share no state, but cases in one test often share an output folder,
 * so their order can matter.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "support/golden.hpp"
#include "support/korvane_process.hpp"
#include "support/temp_dir.hpp"

namespace {
namespace fs = std::filesystem;
using korvane::test::ReadFile;
using korvane::test::RunKorvane;
using korvane::test::TempDir;

std::string example(const char* name) {
    return (fs::path(KORVANE_SOURCE_DIR) / "examples" / name).string();
}

TEST(CommandProcess, BuildsTheBundledExample) {
    TempDir out;
    const auto r = RunKorvane("build " + example("acme_mc1.svd") + " -o " + out.path().string());
    ASSERT_EQ(r.status, 0) << r.output;
    korvane::test::ExpectTreeMatchesGolden(out.path(), "golden/cli/example/expected");
}

TEST(CommandProcess, ConvertThenCompileGivesTheSameFilesAsBuild) {
    TempDir work;
    const auto built = work.path() / "built";
    const auto xml = work.path() / "xml";
    const auto compiled = work.path() / "compiled";
    ASSERT_EQ(RunKorvane("build " + example("acme_mc1.svd") + " -o " + built.string()).status, 0);
    const auto c = RunKorvane("convert " + example("acme_mc1.svd") + " -o " + xml.string());
    ASSERT_EQ(c.status, 0) << c.output;
    EXPECT_TRUE(fs::exists(xml / "top.xml"));
    EXPECT_TRUE(fs::exists(xml / "xml0.xml"));
    // The intermediate XML does not carry the SVD file's vendor; compile is told it.
    const auto k = RunKorvane("compile " + xml.string() + " -o " + compiled.string() +
                              " --manufacturer 'ACME Microdevices Ltd.'");
    ASSERT_EQ(k.status, 0) << k.output;
    // Files are paired by their path relative to each root, so a PH file in a subfolder is
    // compared with its counterpart there. The recursive walk also yields the folders themselves,
    // which have no content to read.
    for (const auto& e : fs::recursive_directory_iterator(built)) {
        if (!e.is_regular_file()) continue;
        const auto rel = fs::relative(e.path(), built);
        EXPECT_EQ(ReadFile(compiled / rel), ReadFile(e.path())) << rel;
    }
}

TEST(CommandProcess, BuildsAFamilyOfTwoVariants) {
    TempDir out;
    const auto r = RunKorvane("build " + example("acme_mc1.svd") + " " + example("acme_mc2.svd") +
                              " --name acme -o " + out.path().string());
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string per = ReadFile(out.path() / "peracme.per");
    // The golden comparison below covers this text as well. The separate check still fails if the
    // golden files are ever regenerated from a build that lost its device conditions.
    EXPECT_NE(per.find("cpuis("), std::string::npos)
        << "a family build must carry device conditions";
    korvane::test::ExpectTreeMatchesGolden(out.path(), "golden/cli/family/expected");
}

TEST(CommandProcess, ExitStatusTable) {
    TempDir dir;
    const auto malformed = dir.path() / "broken.svd";
    // The elements are left open, so the file exists but is not well-formed XML. That separates
    // this case from the missing file in the first row.
    std::ofstream(malformed) << "<device><name>X</name><peripherals>";
    struct Case {
        std::string arguments;
        int status;
        // An empty text is found at position 0 of any output, so such a row checks the status
        // alone.
        std::string says;
    };
    const Case cases[] = {
        {"build " + (dir.path() / "missing.svd").string() + " -o " + dir.path().string(), 1,
         "korvane: error:"},
        {"build " + malformed.string() + " -o " + (dir.path() / "o").string(), 1,
         "korvane: error:"},
        {"compile " + (dir.path() / "nothing").string(), 1, "korvane: error:"},
        {"build", 2, ""},
        {"--no-such-option", 2, ""},
        {"--version", 0, "korvane "},
    };
    for (const auto& c : cases) {
        const auto r = RunKorvane(c.arguments);
        // EXPECT rather than ASSERT lets the remaining rows run after one fails; the arguments in
        // the message tell which row it was.
        EXPECT_EQ(r.status, c.status) << c.arguments << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.arguments << "\n" << r.output;
    }
}

// What a user sees of loading problems: one line each, with the file's own line.
TEST(CommandProcess, LoadingProblemsShowAsSingleLines) {
    // The same string goes into the command line and into the expected message, because the
    // command names a file just as it was given.
    auto fixture = [](const char* name) {
        return korvane::test::TestPath(std::string("data/svd/loading/") + name).string();
    };
    TempDir out;
    struct Case {
        std::string arguments;
        int status;
        std::string output;
    };
    // The outputs are complete texts, compared for equality below, so one extra or repeated line
    // fails the case. The first row also fixes that a schema warning leaves the status at 0, while
    // the other two files cannot be loaded and give 1.
    const Case cases[] = {
        {"build " + fixture("no_schema_version.svd"), 0,
         fixture("no_schema_version.svd") +
             ":2:1: warning: Element 'device': The attribute 'schemaVersion' is required but "
             "missing. [schema]\n"},
        {"build " + fixture("not_utf8.svd"), 1,
         "korvane: error: The SVD file '" + fixture("not_utf8.svd") +
             "' is not UTF-8 text: line 5 holds the byte 0xE4. A file in another encoding names "
             "it in its XML declaration.\n"},
        // The reason of the failure shows without -v, named by its file.
        {"build " + fixture("double_hyphen_comment.svd"), 1,
         fixture("double_hyphen_comment.svd") +
             ":19:14: error: Double hyphen within comment: <!-- CTRL2 is gone since line 5 Line "
             "19, position 14. [load-failed]\nkorvane: error: The SVD file '" +
             fixture("double_hyphen_comment.svd") + "' could not be read into the device model.\n"},
    };
    for (const Case& c : cases) {
        const auto r = RunKorvane(c.arguments + " -o " + out.path().string());
        EXPECT_EQ(r.status, c.status) << c.arguments << "\n" << r.output;
        EXPECT_EQ(r.output, c.output) << c.arguments;
    }
}

// The same device twice in one family is refused before any output file is written.
TEST(CommandProcess, TheSameDeviceTwiceIsRefusedBeforeAnythingIsWritten) {
    TempDir dir;
    const auto xml = dir.path() / "xml";
    ASSERT_EQ(RunKorvane("convert " + example("acme_mc1.svd") + " -o " + xml.string()).status, 0);
    const auto out = dir.path() / "out";
    const std::string twice =
        "korvane: error: Cannot merge device 'ACME_MC1' twice: the merge already holds a device of "
        "that name\n";
    // With --device the clash is between the names given on the command line, so the message says
    // DEVA although both folders hold ACME_MC1.
    const std::string sameName =
        "korvane: error: Cannot merge device 'DEVA' twice: the merge already holds a device of "
        "that name\n";
    // The refusal is checked on both ways into a merge: SVD files given to build and intermediate
    // XML folders given to compile.
    const std::pair<std::string, std::string> cases[] = {
        {"build " + example("acme_mc1.svd") + " " + example("acme_mc1.svd"), twice},
        {"compile " + xml.string() + " " + xml.string(), twice},
        {"compile " + xml.string() + " " + xml.string() + " --device DEVA --device DEVA", sameName},
    };
    for (const auto& [arguments, message] : cases) {
        const auto r = RunKorvane(arguments + " -o " + out.string());
        EXPECT_EQ(r.status, 1) << arguments;
        EXPECT_EQ(r.output, message) << arguments;
        // All cases share `out`, so this check depends on none of them having created it. The one
        // run that succeeds must therefore stay after the loop.
        EXPECT_FALSE(fs::exists(out)) << arguments;
    }
    // Two names for the one directory merge.
    EXPECT_EQ(RunKorvane("compile " + xml.string() + " " + xml.string() +
                         " --device DEVA --device DEVB -o " + out.string())
                  .status,
              0);
}

// A family compile finds every device's documents before it loads any, then loads them one at
// a time: a failure names its file, comes before or after the loading lines as it always did,
// and leaves nothing written.
TEST(CommandProcess, FamilyCompileFailuresNameTheirFileAndWriteNothing) {
    TempDir dir;
    const auto one = dir.path() / "one";
    const auto two = dir.path() / "two";
    ASSERT_EQ(RunKorvane("convert " + example("acme_mc1.svd") + " -o " + one.string()).status, 0);
    ASSERT_EQ(RunKorvane("convert " + example("acme_mc2.svd") + " -o " + two.string()).status, 0);
    // Without options, fs::copy creates the target folder and copies the files directly inside it,
    // not those in subfolders. Each copy is damaged on its own, so `one` and `two` stay intact for
    // the other cases.
    auto copy = [&](const fs::path& from, const char* name) {
        const auto to = dir.path() / name;
        fs::copy(from, to);
        return to;
    };
    const auto brokenOne = copy(one, "broken-one");
    // Opening the stream truncates the converted document. The new text is well-formed XML with an
    // element that does not belong there, so the fault shows only when the document is loaded, not
    // when it is looked up.
    std::ofstream(brokenOne / "xml1.xml") << "<IPCore><Wrong/></IPCore>";
    const auto brokenTwo = copy(two, "broken-two");
    std::ofstream(brokenTwo / "xml2.xml") << "<IPCore><Wrong/></IPCore>";
    const auto folderTwo = copy(two, "folder-two");
    // The file has to go first, since create_directory cannot replace it. A folder then stands
    // under the name of a document, so the name exists but cannot be read as a file.
    fs::remove(folderTwo / "xml0.xml");
    fs::create_directory(folderTwo / "xml0.xml");
    const auto nameless = copy(two, "nameless");
    std::ofstream(nameless / "top.xml") << "<Top><SubSystem Name=\"X\"/></Top>";
    const auto missing = dir.path() / "missing";
    struct Case {
        std::string inputs;
        std::string error;
        // True if loading had begun before the error, that is, if "Loading top architecture" is
        // printed ahead of it.
        bool loadedBefore;
    };
    // In the first case only the second device's content is bad, so the first device loads before
    // the error. In the other three the first device is broken as well, yet the error must name
    // the second input: its lookup fails before the first device's bad document is ever loaded.
    const Case cases[] = {
        {one.string() + " " + brokenTwo.string(),
         "korvane: error: " + brokenTwo.string() + ": xml2.xml: line 1, column ", true},
        {brokenOne.string() + " " + missing.string(),
         "korvane: error: not a directory: " + missing.string() + "\n", false},
        {brokenOne.string() + " " + folderTwo.string(),
         "korvane: error: " + (folderTwo / "xml0.xml").string() + " is not a regular file\n",
         false},
        {brokenOne.string() + " " + nameless.string(),
         "korvane: error: " + (nameless / "top.xml").string() +
             ": no Name attribute on the Top element\n",
         false},
    };
    const auto out = dir.path() / "out";
    for (const Case& c : cases) {
        // The loading lines are printed because of -v; without it the order check below would have
        // nothing to find.
        const auto r = RunKorvane("compile " + c.inputs + " -v -o " + out.string());
        EXPECT_EQ(r.status, 1) << c.inputs << "\n" << r.output;
        const auto at = r.output.find(c.error);
        ASSERT_NE(at, std::string::npos) << c.inputs << "\n" << r.output;
        // The expected error must also be the first one in the output. In the cases with
        // `brokenOne` this rules out an earlier complaint about its xml1.xml.
        EXPECT_EQ(r.output.find("korvane: error:"), at) << r.output;
        // If the loading line is absent, find gives npos, the largest value, and the comparison is
        // false. With the line at 0 and the error at 200 it is true; with no such line, npos < 200
        // is false, as the lookup failures expect.
        EXPECT_EQ(r.output.find("Loading top architecture") < at, c.loadedBefore) << r.output;
        EXPECT_FALSE(fs::exists(out)) << c.inputs;
    }
}

TEST(CommandProcess, BatchBuildsEveryFileAndReportsFailures) {
    TempDir dir;
    const auto in = dir.path() / "in";
    // One input lies in a subfolder to show that batch searches below the given folder. Its output
    // folder is still named after the stem alone, `out/acme_mc2`, without `sub`.
    fs::create_directories(in / "sub");
    fs::copy_file(example("acme_mc1.svd"), in / "acme_mc1.svd");
    fs::copy_file(example("acme_mc2.svd"), in / "sub" / "acme_mc2.svd");
    std::ofstream(in / "broken.svd") << "not xml";
    const auto r =
        RunKorvane("batch " + in.string() + " -o " + (dir.path() / "out").string() + " -j 2");
    // One failed file makes the whole batch end with 1, but the other two are still built, as the
    // checks on their files confirm.
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("Built 2 of 3 files, 1 failed"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("FAILED " + (in / "broken.svd").string()), std::string::npos);
    EXPECT_TRUE(fs::exists(dir.path() / "out" / "acme_mc1" / "peracme_mc1.per"));
    EXPECT_TRUE(fs::exists(dir.path() / "out" / "acme_mc2" / "peracme_mc2.per"));
}

// With -v the lines of parallel jobs and the batch's own status lines share standard error;
// each one stays whole.
TEST(CommandProcess, BatchVerboseLinesOfParallelJobsStayWhole) {
    TempDir dir;
    const auto in = dir.path() / "in";
    fs::create_directories(in);
    // Three rounds of two files make six inputs, the number in the status pattern and in the final
    // count. The stems all differ, so no two jobs share an output folder name.
    for (int copy = 0; copy < 3; ++copy) {
        fs::copy_file(example("acme_mc1.svd"), in / ("one_" + std::to_string(copy) + ".svd"));
        fs::copy_file(example("acme_mc2.svd"), in / ("two_" + std::to_string(copy) + ".svd"));
    }
    const auto r =
        RunKorvane("batch " + in.string() + " -o " + (dir.path() / "out").string() + " -j 4 -v");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::regex status(R"(\[\d+/6\] )");
    std::istringstream lines(r.output);
    std::size_t statusLines = 0;
    for (std::string line; std::getline(lines, line);) {
        std::smatch found;
        // The pattern is searched for anywhere in the line, not just at its start. A status text
        // that landed in the middle of another job's line is thus found and then fails the
        // position check, instead of being skipped as an ordinary line.
        if (!std::regex_search(line, found, status)) continue;
        ++statusLines;
        EXPECT_EQ(found.position(0), 0) << line;
        // The text ": built" has 7 characters. The size test comes first because size() - 7 would
        // wrap around on a shorter line.
        EXPECT_TRUE(line.size() >= 7 && line.compare(line.size() - 7, 7, ": built") == 0) << line;
    }
    // Two status texts run together on one line count only once, giving 5 instead of 6, so the
    // total catches what the checks on single lines could miss.
    EXPECT_EQ(statusLines, 6u) << r.output;
}

}  // namespace

namespace {

TEST(CommandProcess, LogWritesTheNamedFileEvenInANewFolder) {
    TempDir dir;
    // Neither `new` nor `logs` exists yet, so the command has to create both levels before it can
    // open the log.
    const auto logFile = dir.path() / "new" / "logs" / "conversion.log";
    const auto r = RunKorvane("build " + example("acme_mc1.svd") + " -o " +
                              (dir.path() / "out").string() + " --log " + logFile.string());
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string log = ReadFile(logFile);
    EXPECT_EQ(log.rfind("SVD Version 1.7.2\n", 0), 0u) << log;
    EXPECT_NE(log.find("Loading module 'GPIOA' from intermediate format\n"), std::string::npos)
        << log;
    // The log must go to the given name only, with no file called svdlog.log beside it.
    EXPECT_FALSE(fs::exists(logFile.parent_path() / "svdlog.log"));
}

}  // namespace

namespace {

// An element that cannot be expanded or entered is reported without -v: the warnings of the
// stages are warning lines, which the command always prints.
TEST(CommandProcess, ElementsLeftAsTheyArePrintWarningsWithoutVerbose) {
    TempDir dir;
    const std::string svd =
        (fs::path(KORVANE_TESTS_DIR) / "data" / "svd" / "content" / "bad_elements.svd").string();
    const auto r = RunKorvane("build " + svd + " -o " + (dir.path() / "out").string());
    ASSERT_EQ(r.status, 0) << r.output;
    // The names keep their literal %s because these registers were not expanded. The texts stop
    // after the colon and space, so the reason that follows can be reworded without breaking the
    // test.
    for (const char* says : {"Warning (Peripheral: 'BAD', Register: 'SHORT%s'): ",
                             "Warning (Peripheral: 'BAD', Register: 'ZERO%s'): ",
                             "Warning (Peripheral: 'CLASH', Register: 'XR'): "}) {
        EXPECT_NE(r.output.find(says), std::string::npos) << says << "\n" << r.output;
    }
    // Status 0 alone would not show that the rest of the device survived. GOOD1 in the written
    // file proves that elements other than the reported ones still reach the output.
    EXPECT_NE(ReadFile(dir.path() / "out" / "perbadelements.per").find("GOOD1"), std::string::npos);
}

}  // namespace
