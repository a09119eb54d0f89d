/*
 * Runs the korvane binary on YAML patch files and checks exit status, messages and written files.
 * Most builds from a patch are compared with a build made in the same test from an SVD file that
 * already holds the changes, so both trees come from one binary and no stored output has to be
 * kept up. The SVD text that `patch` writes is also validated in-process with libxml2. Each run's
 * status is asserted before its files are compared, so a failed command shows its own message
 * instead of a list of differing files.
 */
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/golden.hpp"
#include "support/korvane_process.hpp"
#include "support/shared_svd.hpp"
#include "support/temp_dir.hpp"

// Patch files on the command line: device patch files as inputs, --patch, `korvane patch`.
namespace {
namespace fs = std::filesystem;
using korvane::test::ReadFile;
using korvane::test::RunKorvane;
using korvane::test::ShellQuoted;
using korvane::test::TempDir;

// The path comes back unquoted: command lines wrap it in ShellQuoted, while the `_svd:` line of a
// YAML text takes it as it is.
std::string Fixture(const char* name) {
    return (fs::path(KORVANE_TESTS_DIR) / "data/patch" / name).string();
}

// Binary mode keeps the line ends as given. The stream is a temporary, so it is closed and flushed
// when the statement ends, before a command reads the file.
void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The libxml2 messages of validating `file` against the published schema; empty when valid.
std::string SchemaErrors(const fs::path& file) {
    const fs::path xsd = korvane::test::SharedSvdDir() / "CMSIS-SVD.xsd";
    std::string errors;
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(xsd.c_str());
    xmlSchemaPtr schema = xmlSchemaParse(parser);
    // The parsed schema does not need its parser context any more. Freeing it before the null
    // check covers the failing path too.
    xmlSchemaFreeParserCtxt(parser);
    if (schema == nullptr) return "the schema does not load";
    xmlSchemaValidCtxtPtr valid = xmlSchemaNewValidCtxt(schema);
    // The lambda captures nothing, so it converts to the C callback that libxml2 takes; `errors`
    // reaches it through the context pointer and must outlive the validation. Each problem is
    // appended as its line number and text.
    xmlSchemaSetValidStructuredErrors(
        valid,
        [](void* out, xmlErrorPtr e) {
            *static_cast<std::string*>(out) += std::to_string(e->line) + ": " + e->message;
        },
        &errors);
    // Validation can return nonzero without calling the handler, for instance on an internal
    // error. The filler text keeps an empty result meaning valid and nothing else.
    if (xmlSchemaValidateFile(valid, file.c_str(), 0) != 0 && errors.empty()) errors = "invalid";
    xmlSchemaFreeValidCtxt(valid);
    xmlSchemaFree(schema);
    return errors;
}

TEST(SharedPatchSets, BuildOfTheDevicePatchEqualsTheBuildOfWhatSvdtoolsWrote) {
    KORVANE_REQUIRE_SHARED_PATCHES();
    const fs::path shared = korvane::test::SharedPatchesDir();
    for (const char* device : {"stm32f401", "stm32f411"}) {
        SCOPED_TRACE(device);
        TempDir dir;
        const auto patched = RunKorvane(
            "build " + ShellQuoted((shared / "stm32-rs/devices" / device).string() + ".yaml") +
            " -o " + ShellQuoted((dir.path() / "patched").string()));
        ASSERT_EQ(patched.status, 0) << patched.output;
        // Even a successful build prints its warnings, so the empty output also shows that the
        // patch raised none.
        EXPECT_EQ(patched.output, "");
        const auto expected = RunKorvane(
            "build " + ShellQuoted((shared / "expected" / device).string() + ".svd.patched") +
            " -o " + ShellQuoted((dir.path() / "expected").string()));
        ASSERT_EQ(expected.status, 0) << expected.output;
        korvane::test::ExpectTreeMatchesGolden(dir.path() / "patched", dir.path() / "expected");
    }
}

TEST(SharedPatchSets, PatchCommandWritesAFileThePublishedSchemaAccepts) {
    // The patch sets supply the input and the SVD folder supplies the CMSIS-SVD.xsd that
    // SchemaErrors loads, so this test needs both.
    KORVANE_REQUIRE_SHARED_PATCHES();
    KORVANE_REQUIRE_SHARED_SVD();
    TempDir dir;
    const fs::path out = dir.path() / "f401.svd";
    const auto run = RunKorvane(
        "patch " +
        ShellQuoted(
            (korvane::test::SharedPatchesDir() / "stm32-rs/devices/stm32f401.yaml").string()) +
        " -o " + ShellQuoted(out.string()));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(SchemaErrors(out), "");
}

TEST(PatchCommand, WritesThePatchedFileOrStandardOutput) {
    KORVANE_REQUIRE_SHARED_SVD();
    TempDir dir;
    WriteFile(
        dir.path() / "fix.yaml",
        "TIM0:\n  TIM_CR:\n    DIR:\n      Up: [0, Counts up]\n      Down: [1, Counts down]\n");
    const fs::path out = dir.path() / "chip.svd";
    const auto toFile = RunKorvane("patch " + ShellQuoted(Fixture("chip.svd")) + " --patch " +
                                   ShellQuoted((dir.path() / "fix.yaml").string()) + " -o " +
                                   ShellQuoted(out.string()));
    ASSERT_EQ(toFile.status, 0) << toFile.output;
    EXPECT_EQ(toFile.output, "");
    EXPECT_EQ(SchemaErrors(out), "");
    EXPECT_NE(ReadFile(out).find("<name>Down</name>"), std::string::npos);
    // Standard error is kept apart here so that `output` holds the document alone and can be
    // compared byte for byte with the file from the first run.
    const auto toStdout = RunKorvane("patch " + ShellQuoted(Fixture("chip.svd")) + " --patch " +
                                         ShellQuoted((dir.path() / "fix.yaml").string()),
                                     {.errorsApart = true, .shellPrefix = ""});
    ASSERT_EQ(toStdout.status, 0) << toStdout.errors;
    EXPECT_EQ(toStdout.output, ReadFile(out));
}

TEST(PatchInputs, ABuildWithPatchEqualsTheBuildOfThePatchedFile) {
    TempDir dir;
    // Stripping TIM_ turns register TIM_CR into CR. The second patch addresses it as CR, so it
    // works only if the included file is applied before the rules of the including one.
    WriteFile(dir.path() / "one.yaml", "_modify:\n  description: First\nTIM0:\n  _strip: [TIM_]\n");
    WriteFile(dir.path() / "two.yaml",
              "_svd: " + Fixture("chip.svd") +
                  "\n_include: [one.yaml]\nTIM0:\n  CR:\n    CKD:\n"
                  "      Div1: [0, No division]\n      Div2: [1, By two]\n");
    const auto patch = RunKorvane("patch " + ShellQuoted((dir.path() / "two.yaml").string()) +
                                  " -o " + ShellQuoted((dir.path() / "patched.svd").string()));
    ASSERT_EQ(patch.status, 0) << patch.output;
    const auto fromFile = RunKorvane("build " + ShellQuoted((dir.path() / "patched.svd").string()) +
                                     " -o " + ShellQuoted((dir.path() / "a").string()));
    ASSERT_EQ(fromFile.status, 0) << fromFile.output;
    const auto fromYaml = RunKorvane("build " + ShellQuoted((dir.path() / "two.yaml").string()) +
                                     " -o " + ShellQuoted((dir.path() / "b").string()));
    ASSERT_EQ(fromYaml.status, 0) << fromYaml.output;
    // --patch on the SVD file does the same; the _svd of a --patch file is ignored.
    const auto withOption = RunKorvane("build " + ShellQuoted(Fixture("chip.svd")) + " --patch " +
                                       ShellQuoted((dir.path() / "two.yaml").string()) + " -o " +
                                       ShellQuoted((dir.path() / "c").string()));
    ASSERT_EQ(withOption.status, 0) << withOption.output;
    // Folder `a`, built from the already patched SVD file, is the reference for both other routes:
    // `b` has the YAML file as input, `c` has the SVD file with --patch.
    korvane::test::ExpectTreeMatchesGolden(dir.path() / "b", dir.path() / "a");
    korvane::test::ExpectTreeMatchesGolden(dir.path() / "c", dir.path() / "a");
    // Three equal trees would also result if every route dropped the patch. This text comes from
    // `Div2: [1, By two]` and proves that the rule reached the output.
    EXPECT_NE(ReadFile(dir.path() / "a/perchip.per").find("1: By two"), std::string::npos);

    const auto convert = RunKorvane("convert " + ShellQuoted((dir.path() / "two.yaml").string()) +
                                    " -o " + ShellQuoted((dir.path() / "xml").string()));
    EXPECT_EQ(convert.status, 0) << convert.output;
    EXPECT_TRUE(fs::exists(dir.path() / "xml/top.xml"));
    const auto check = RunKorvane("check " + ShellQuoted((dir.path() / "two.yaml").string()));
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_NE(check.output.find("two.yaml: 0 errors"), std::string::npos) << check.output;
}

TEST(PatchInputs, AFailingPatchWritesNothingAndNamesFileLineAndRule) {
    TempDir dir;
    const std::string yaml = (dir.path() / "bad.yaml").string();
    WriteFile(yaml, "_svd: " + Fixture("chip.svd") + "\nTIM0:\n  TIM_CR:\n    _merge: [\"X*\"]\n");
    const std::string want =
        "korvane: error: " + yaml +
        ":4: rule 'TIM0/TIM_CR/_merge': no field to merge in register 'TIM_CR'";
    for (const std::string command : {"build", "patch"}) {
        SCOPED_TRACE(command);
        const fs::path out = dir.path() / ("out-" + command);
        const auto run =
            RunKorvane(command + " " + ShellQuoted(yaml) + " -o " + ShellQuoted(out.string()));
        EXPECT_EQ(run.status, 1);
        // rfind with position 0 can match only at the start, so nothing may be printed ahead of
        // the error.
        EXPECT_EQ(run.output.rfind(want, 0), 0u) << run.output;
        // `out` is a folder for build and a file for patch, and is_empty handles both. An empty
        // one is accepted. The exists test comes first because is_empty throws on a missing path.
        EXPECT_FALSE(fs::exists(out) && !fs::is_empty(out)) << out;
    }
    // Opening a FIFO for reading blocks until a writer appears, and none does here. The command
    // has to look at the file type first, or this test would hang.
    const fs::path fifo = dir.path() / "fifo.yaml";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const auto refused = RunKorvane("build " + ShellQuoted(Fixture("chip.svd")) + " --patch " +
                                    ShellQuoted(fifo.string()) + " -o " +
                                    ShellQuoted((dir.path() / "out").string()));
    // An unusable --patch argument ends with status 2, unlike the failing rule above, which ends
    // with 1.
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.output.find("is not a regular file"), std::string::npos) << refused.output;
}

}  // namespace
