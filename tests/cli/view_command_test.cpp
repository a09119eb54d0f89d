// `korvane view` as a user runs it: on every vendor file and family pair, where its page goes,
// and what a failed run leaves behind.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/json_value.hpp"
#include "support/korvane_process.hpp"
#include "support/shared_svd.hpp"
#include "support/temp_dir.hpp"

namespace korvane::test {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

fs::path Fixture(const std::string& name) {
    return fs::path(KORVANE_SOURCE_DIR) / "tests" / "data" / "cli" / name;
}

// The device data a page embeds.
JsonValue PageData(const std::string& page) {
    const std::string open = "<script type=\"application/json\" id=\"device-data\">";
    const std::size_t from = page.find(open);
    if (from == std::string::npos) return {};
    const std::size_t start = from + open.size();
    return ParseJson(page.substr(start, page.find("</script>", start) - start));
}

struct VendorCase {
    std::string name;
    std::vector<fs::path> files;
};

std::vector<VendorCase> VendorCases() {
    std::vector<VendorCase> cases;
    for (const fs::path& file : SharedSvdFiles()) cases.push_back({file.stem().string(), {file}});
    for (const fs::path& file : SharedSvdQuirkFiles()) {
        cases.push_back({"quirks_" + file.stem().string(), {file}});
    }
    const fs::path dir = SharedSvdDir();
    for (const auto& [a, b] :
         std::vector<std::pair<std::string, std::string>>{{"STM32F401", "STM32F411"},
                                                          {"ATSAMD21E18A", "ATSAMD21G18A"},
                                                          {"nrf52833", "nrf52840"}}) {
        if (fs::exists(dir / (a + ".svd")) && fs::exists(dir / (b + ".svd"))) {
            cases.push_back({a + "_" + b, {dir / (a + ".svd"), dir / (b + ".svd")}});
        }
    }
    if (cases.empty()) cases.push_back({"absent", {}});
    for (VendorCase& c : cases) {
        for (char& ch : c.name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
    }
    return cases;
}

// Named by what it is, not by its bytes, so that a failure reads the same in every build.
void PrintTo(const VendorCase& c, std::ostream* os) { *os << c.name; }

class ViewVendor : public ::testing::TestWithParam<VendorCase> {};

// Each page is written, is 7-bit ASCII, names every device of its family, and stays within
// three times the size of the peripheral file that build writes for the same input.
TEST_P(ViewVendor, WritesAPageAtMostThreeTimesThePeripheralFile) {
    KORVANE_REQUIRE_SHARED_SVD();
    if (GetParam().files.empty()) GTEST_SKIP() << "no vendor files";
    std::string inputs;
    for (const fs::path& file : GetParam().files) inputs += " " + ShellQuoted(file.string());
    TempDir out;
    const CommandRun view =
        RunKorvane("view -q" + inputs + " -o " + ShellQuoted(out.path().string()), {true, ""});
    ASSERT_EQ(view.status, 0) << view.errors;
    const CommandRun build = RunKorvane(
        "build -q --no-p" + inputs + " -o " + ShellQuoted(out.path().string()), {true, ""});
    ASSERT_EQ(build.status, 0) << build.errors;
    fs::path page, per;
    for (const auto& entry : fs::directory_iterator(out.path())) {
        if (entry.path().extension() == ".html") page = entry.path();
        if (entry.path().extension() == ".per") per = entry.path();
    }
    ASSERT_FALSE(page.empty()) << "no page written";
    ASSERT_FALSE(per.empty());
    const std::string text = ReadText(page);
    for (const char c : text) ASSERT_LT(static_cast<unsigned char>(c), 0x80U);
    EXPECT_EQ(PageData(text)["devices"].size(), GetParam().files.size());
    EXPECT_LE(fs::file_size(page), 3 * fs::file_size(per))
        << page.filename() << " " << fs::file_size(page) << " bytes, " << per.filename() << " "
        << fs::file_size(per) << " bytes";
}

INSTANTIATE_TEST_SUITE_P(SharedSvd, ViewVendor, ::testing::ValuesIn(VendorCases()),
                         [](const auto& info) { return info.param.name; });

// Without -o the page is STEM.html in the current folder, STEM the device's name in lower
// case; with a folder, STEM.html in that folder.
TEST(ViewCommand, WritesStemHtmlHereOrInTheFolderGiven) {
    TempDir here;
    const fs::path example = fs::path(KORVANE_SOURCE_DIR) / "examples" / "acme_mc1.svd";
    const CommandRun plain = RunKorvane("view -q " + ShellQuoted(example.string()),
                                        {true, "cd " + ShellQuoted(here.path().string()) + " &&"});
    ASSERT_EQ(plain.status, 0) << plain.errors;
    EXPECT_TRUE(fs::is_regular_file(here.path() / "acme_mc1.html"));
    fs::create_directory(here.path() / "pages");
    const CommandRun folder = RunKorvane("view -q " + ShellQuoted(example.string()) + " -o " +
                                         ShellQuoted((here.path() / "pages").string()));
    ASSERT_EQ(folder.status, 0) << folder.errors;
    EXPECT_TRUE(fs::is_regular_file(here.path() / "pages" / "acme_mc1.html"));
}

// A run that fails leaves the earlier page as it was and no half-written file beside it.
TEST(ViewCommand, KeepsTheEarlierPageWhenARunFails) {
    TempDir out;
    const fs::path page = out.path() / "chip.html";
    const fs::path example = fs::path(KORVANE_SOURCE_DIR) / "examples" / "acme_mc1.svd";
    ASSERT_EQ(
        RunKorvane("view -q " + ShellQuoted(example.string()) + " -o " + ShellQuoted(page.string()))
            .status,
        0);
    const std::string before = ReadText(page);
    const CommandRun failed =
        RunKorvane("view -q " + ShellQuoted(Fixture("truncated.svd").string()) + " -o " +
                       ShellQuoted(page.string()),
                   {true, ""});
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.errors.find("error"), std::string::npos) << failed.errors;
    EXPECT_EQ(ReadText(page), before);
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(out.path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1U);
    // A folder that is not there is a clear error too.
    const CommandRun nowhere =
        RunKorvane("view -q " + ShellQuoted(example.string()) + " -o " +
                       ShellQuoted((out.path() / "missing" / "chip.html").string()),
                   {true, ""});
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_NE(nowhere.errors.find("cannot write the page"), std::string::npos) << nowhere.errors;
}

// A page that would replace an input of the run is refused before anything is read.
TEST(ViewCommand, RefusesToWriteThePageOverAnInput) {
    TempDir out;
    const fs::path svd = out.path() / "chip.svd";
    fs::copy_file(fs::path(KORVANE_SOURCE_DIR) / "examples" / "acme_mc1.svd", svd);
    const std::string before = ReadText(svd);
    for (const std::string& page : {svd.string(), (out.path() / "." / "chip.svd").string()}) {
        const CommandRun run = RunKorvane(
            "view -q " + ShellQuoted(svd.string()) + " -o " + ShellQuoted(page), {true, ""});
        EXPECT_EQ(run.status, 2) << page;
        EXPECT_NE(run.errors.find("is an input of the run"), std::string::npos) << run.errors;
    }
    EXPECT_EQ(ReadText(svd), before);
}

// Each finding of the check carries the peripheral, register and field its start tag stands in,
// so the page can put it beside them.
TEST(ViewCommand, PlacesEachFindingAtItsElement) {
    TempDir out;
    const fs::path page = out.path() / "findings.html";
    const CommandRun view =
        RunKorvane("view -q " + ShellQuoted(Fixture("view_findings.svd").string()) + " -o " +
                       ShellQuoted(page.string()),
                   {true, ""});
    ASSERT_EQ(view.status, 0) << view.errors;
    const JsonValue data = PageData(ReadText(page));
    std::vector<std::string> placed;
    for (std::size_t i = 0; i < data["find"].size(); ++i) {
        const JsonValue& f = data["find"][i];
        std::string line = f["r"].text() + " " + std::to_string(static_cast<int>(f["ln"].number()));
        for (std::size_t k = 0; k < f["p"].size(); ++k) line += " " + f["p"][k].text();
        placed.push_back(line);
    }
    EXPECT_EQ(placed, (std::vector<std::string>{"field-overlap 27 UART0 CR B",
                                                "reset-beyond-size 37 UART0 SR"}));
    // Notes, as check prints them, only with -v.
    const CommandRun verbose =
        RunKorvane("view -v " + ShellQuoted(Fixture("view_findings.svd").string()) + " -o " +
                       ShellQuoted(page.string()),
                   {true, ""});
    ASSERT_EQ(verbose.status, 0) << verbose.errors;
    const JsonValue all = PageData(ReadText(page));
    std::size_t notes = 0;
    for (std::size_t i = 0; i < all["find"].size(); ++i)
        notes += all["find"][i]["s"].text() == "note";
    EXPECT_EQ(all["find"].size(), placed.size() + notes);
    EXPECT_GT(notes, 0U);
}

}  // namespace
}  // namespace korvane::test
