/*
 * Runs korvane with bad, bare and version calls and compares the exit status, standard output and
 * standard error with what a table expects. Each row of the table is one Case. The parameterised
 * test makes a fresh work folder, puts real paths in place of the row's placeholders, runs the
 * command and checks the three results. A separate test covers check on a folder and on a cut-off
 * file, since its findings are looked for in the output. Cases share no files, so they can run in
 * any order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/korvane_process.hpp"
#include "support/temp_dir.hpp"

// What a user meets when a call goes wrong, seen from the shell: which stream says what, and
// with which exit status.
namespace {
namespace fs = std::filesystem;
using korvane::test::RunKorvane;
using korvane::test::TempDir;

// One row of the table. Placeholders are filled in per field: arguments take DIR, CUT and EXAMPLE,
// out takes VERSION, and says takes DIR.
struct Case {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // what GoogleTest allows there: letters, digits and underscores.
    std::string name;
    std::string arguments;  // shell words; DIR is the work folder, CUT the cut-off SVD file
    int status;
    // Compared for equality, so an empty text demands that nothing at all is printed there.
    std::string out;  // standard output, whole
    // Texts standard error holds; one that begins with "korvane: " stands at its start.
    std::vector<std::string> says;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failing case would be shown as raw bytes instead of its name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Replaces every occurrence from left to right. The search goes on behind the inserted text, so a
// replacement that itself holds the searched text is not replaced again: "CUT" with "/t/CUT" gives
// "/t/CUT" and the loop ends. The searched text must not be empty, since an empty text is found at
// every position.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

class CommandManners : public testing::TestWithParam<Case> {};

TEST_P(CommandManners, SaysWhatWentWrongWithItsStatus) {
    const Case& c = GetParam();
    TempDir dir;
    // A file cut off inside its second peripheral, whose start tag is on line 8.
    std::ofstream(dir.path() / "cut.svd")
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<device schemaVersion=\"1.1\">\n"
           "  <name>CUT</name><version>1</version><description>d</description>\n"
           "  <addressUnitBits>8</addressUnitBits><width>32</width><peripherals>\n"
           "    <peripheral>\n"
           "      <name>A</name><baseAddress>0x40000000</baseAddress>\n"
           "    </peripheral>\n"
           "    <peripheral>\n"
           "      <name>B</name>\n";
    // The unnamed stream above is destroyed at the end of its own statement, so cut.svd is written
    // out and closed before the command reads it.
    fs::create_directories(dir.path() / "folder");
    // With a work folder /t, "build CUT -o DIR/out" becomes "build /t/cut.svd -o /t/out". The
    // match is case-sensitive, so the file name cut.svd is left alone.
    std::string arguments = Replaced(c.arguments, "CUT", (dir.path() / "cut.svd").string());
    arguments = Replaced(arguments, "DIR", dir.path().string());
    arguments = Replaced(arguments, "EXAMPLE",
                         (fs::path(KORVANE_SOURCE_DIR) / "examples" / "acme_mc1.svd").string());

    // Output and errors are held against different fields of the row below, so they have to arrive
    // apart.
    const auto r = RunKorvane(arguments, {.errorsApart = true, .shellPrefix = {}});

    EXPECT_EQ(r.status, c.status) << arguments << "\n" << r.output << r.errors;
    // The version comes from the build's own definition, so raising it needs no change in the
    // table.
    EXPECT_EQ(r.output, Replaced(c.out, "VERSION", KORVANE_PROJECT_VERSION));
    for (std::size_t i = 0; i < c.says.size(); ++i) {
        // The messages name the paths of this run, so the expected texts need the same folder
        // filled in as the arguments.
        const std::string want = Replaced(c.says[i], "DIR", dir.path().string());
        const auto at = r.errors.find(want);
        EXPECT_NE(at, std::string::npos) << want << "\n" << r.errors;
        // Only the first text is tied to the start of the stream. The second text of
        // BuildOfACutFile, "korvane: error: ", also begins that way but may stand anywhere,
        // because the parser's message comes as the first text of that row.
        if (i == 0 && want.starts_with("korvane: ")) {
            EXPECT_EQ(at, 0u) << want << "\n" << r.errors;
        }
    }
    // An empty list is a demand too: the version calls must leave standard error empty.
    if (c.says.empty()) {
        EXPECT_EQ(r.errors, "");
    }
}

// The tail of the message, with the quote that closes the path: "'DIR/folder" + kDirectory ends up
// as "'/t/folder' is a directory".
const std::string kDirectory = "' is a directory";

// Status 2 stands for a call refused for its arguments, including an option that names a folder; 1
// for an input that cannot be loaded; 0 for success. The version rows also show that --version
// lifts the need for an input: "build" alone ends with 2, "build --version" with 0. For --columns,
// 6 has its own row because it lies inside 1 to 64 and is still refused, while 65 is the first
// value past the upper end.
INSTANTIATE_TEST_SUITE_P(
    Calls, CommandManners,
    testing::Values(
        Case{"NoArguments", "", 2, "", {"korvane: no command given\nUsage: korvane ", "--help"}},
        Case{"OnlyAGlobalOption", "-q", 2, "", {"korvane: no command given\nUsage: korvane "}},
        Case{"UnknownOption",
             "--bogus",
             2,
             "",
             {"korvane: error: The following argument was not expected: --bogus\n"
              "Run 'korvane --help' for more information.\n"}},
        Case{"MissingInput",
             "build",
             2,
             "",
             {"korvane: error: svd is required\nRun 'korvane build --help' for more "
              "information.\n"}},
        Case{"UnknownOptionOfACommand",
             "check EXAMPLE --bogus",
             2,
             "",
             {"korvane: error: The following argument was not expected: --bogus\n"
              "Run 'korvane check --help'"}},
        Case{"BuildVersion", "build --version", 0, "korvane VERSION\n", {}},
        Case{"ConvertVersion", "convert --version", 0, "korvane VERSION\n", {}},
        Case{"CompileVersion", "compile --version", 0, "korvane VERSION\n", {}},
        Case{"BatchVersion", "batch --version", 0, "korvane VERSION\n", {}},
        Case{"CheckVersion", "check --version", 0, "korvane VERSION\n", {}},
        Case{"BuildOfAFolder",
             "build DIR/folder -o DIR/out",
             1,
             "",
             {"korvane: error: DIR/folder: is a directory"}},
        Case{"ConvertOfAFolder",
             "convert DIR/folder -o DIR/out",
             1,
             "",
             {"korvane: error: DIR/folder: is a directory"}},
        Case{"SchemaFolder",
             "build EXAMPLE -o DIR/out --schema DIR/folder",
             2,
             "",
             {"korvane: error: --schema: 'DIR/folder" + kDirectory}},
        Case{"SpecialFolder",
             "convert EXAMPLE -o DIR/out --special DIR/folder",
             2,
             "",
             {"korvane: error: --special: 'DIR/folder" + kDirectory}},
        Case{"CheckSchemaFolder",
             "check EXAMPLE --schema DIR/folder",
             2,
             "",
             {"korvane: error: --schema: 'DIR/folder" + kDirectory}},
        Case{"ColumnsSix",
             "build EXAMPLE -o DIR/out --columns 6",
             2,
             "",
             {"korvane: error: --columns: 6 is refused: the settings take 6 to mean the count "
              "that is computed per register block; give 'auto' for that"}},
        Case{"ColumnsOutOfRange",
             "build EXAMPLE -o DIR/out --columns 65",
             2,
             "",
             {"korvane: error: --columns: expects 1 to 64 (except 6) or auto, not '65'"}},
        Case{"BuildOfACutFile",
             "build CUT -o DIR/out",
             1,
             "",
             {"cut.svd: Load architecture exception: The file ends too early: element "
              "<peripheral>, which starts on line 8, is not closed.",
              "korvane: error: "}}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// check prints its findings on standard output.
TEST(CommandMannersOfCheck, NamesAFolderAndACutFileOnStandardOutput) {
    TempDir dir;
    fs::create_directories(dir.path() / "folder");
    std::ofstream(dir.path() / "cut.svd")
        << "<?xml version=\"1.0\"?>\n<device schemaVersion=\"1.1\">\n"
           "  <name>CUT</name>\n  <peripherals>\n";
    const auto folder = RunKorvane("check " + (dir.path() / "folder").string());
    EXPECT_EQ(folder.status, 1);
    // Only the end of the path is matched, since the part before it differs from run to run.
    EXPECT_NE(folder.output.find("folder': it is a directory."), std::string::npos)
        << folder.output;
    const auto cut = RunKorvane("check " + (dir.path() / "cut.svd").string());
    EXPECT_EQ(cut.status, 1);
    EXPECT_NE(cut.output.find("The file ends too early: element <peripherals>, which starts on "
                              "line 4, is not closed."),
              std::string::npos)
        << cut.output;
}

}  // namespace
