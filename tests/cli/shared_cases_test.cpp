// Each small file of ../shared/cases shows one fault of reading SVD data; the command gives the
// result that the format asks for. The reference comparison checks their registers and fields
// too; here each case's own mark is checked: a message, a value text, a status.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/golden.hpp"
#include "support/korvane_process.hpp"
#include "support/shared_svd.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

// One file and the marks its output must bear. The lists are searched as plain substrings, so
// blanks and line breaks count, and an empty list checks nothing.
struct SharedCase {
    const char* file;
    // Texts the peripheral file must hold, and texts that neither it nor the messages may.
    std::vector<std::string> shown;
    std::vector<std::string> absent;
    // Texts the messages must hold.
    std::vector<std::string> messages;
};

// Names a case by its file in failure messages, instead of the raw bytes GoogleTest prints for a
// type it cannot show.
void PrintTo(const SharedCase& c, std::ostream* out) { *out << c.file; }

class SharedCases : public testing::TestWithParam<SharedCase> {};

TEST_P(SharedCases, GiveTheResultTheFormatAsks) {
    const fs::path file = korvane::test::SharedCasesDir() / GetParam().file;
    // The shared folder may be absent, so a missing file skips its case rather than failing it. A
    // misspelt file name in kCases is therefore a skip as well.
    if (!fs::is_regular_file(file)) {
        GTEST_SKIP() << "case file " << file << " is absent; skipping";
    }
    korvane::test::TempDir out;
    // With "--name case" the peripheral file is percase.per, the name read below; the two must
    // change together.
    const korvane::test::CommandRun run = korvane::test::RunKorvane(
        "build " + korvane::test::ShellQuoted(file.string()) + " -o " +
        korvane::test::ShellQuoted(out.path().string()) + " --name case --no-p");
    // Stops the case on failure, since the checks below need the file that a successful run
    // writes.
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string per = korvane::test::ReadFile(out.path() / "percase.per");
    for (const std::string& text : GetParam().shown) {
        EXPECT_NE(per.find(text), std::string::npos) << "not shown: " << text << "\n" << per;
    }
    for (const std::string& text : GetParam().absent) {
        EXPECT_EQ(per.find(text), std::string::npos) << "shown: " << text << "\n" << per;
        // An unwanted text may turn up as a warning instead of in the file, such as "not a number"
        // for a dimIndex range, so the messages are searched too.
        EXPECT_EQ(run.output.find(text), std::string::npos) << "said: " << text;
    }
    for (const std::string& text : GetParam().messages) {
        EXPECT_NE(run.output.find(text), std::string::npos) << "not said: " << text << "\n"
                                                            << run.output;
    }
}

// Texts that span several lines also fix the order and indentation of neighbouring lines. In
// bitrange_reversed.svd the build must still succeed: lsb 11 and msb 8 are shown as 8.--11., and a
// message tells of the swap.
const SharedCase kCases[] = {
    {"derived_peripheral_own_registers.svd",
     {"    base 0x40002000\n    group.long 0x00++0x03\n        line.long 0x00 \"CTRL1,\"\n"
      "    group.long 0x24++0x03\n        line.long 0x00 \"CNT,\"\n"
      "    group.long 0x50++0x03\n        line.long 0x00 \"RMP,\""},
     {},
     {}},
    {"register_derived_other_peripheral.svd",
     {"    base 0x40001000\n    group.long 0x00++0x03\n        line.long 0x00 \"CTRL,\"\n"
      "            bitfld.long 0x00 1.--3. \"MODE,\""},
     {"cannot be found"},
     {}},
    {"derived_cluster_own_size.svd", {"group.byte 0x10++0x00"}, {"group.word 0x10"}, {}},
    {"dimindex_letter_range.svd", {"\"RC,\"", "\"RD,\"", "\"RE,\""}, {"R%s", "not a number"}, {}},
    {"bitrange_reversed.svd",
     {"bitfld.long 0x00 8.--11. \"F,\""},
     {},
     {"Field 'F' (line 9) gives its lsb 11 above its msb 8; it is read as bits 8 to 11"}},
    {"enum_label_period.svd", {"\"0: Write.,1: Read.\""}, {"0: ,1: \""}, {}},
    {"wide_register_72.svd",
     {"line.byte 0x00 \"WIDE1,Wide 1\"\n            hexmask.byte 0x00 0.--7. 1. \"HI,high\""},
     {"beyond the register", "hexmask.byte 0x00 0.--7. 1. \"LO,low\""},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, SharedCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SharedCase>& info) {
                             std::string name = info.param.file;
                             // Cuts the name at its first dot, since a test name may hold only
                             // letters, digits and underscores: "enum_label_period.svd" becomes
                             // "enum_label_period". The part before the dot must be unique among
                             // the cases.
                             name = name.substr(0, name.find('.'));
                             return name;
                         });

}  // namespace
