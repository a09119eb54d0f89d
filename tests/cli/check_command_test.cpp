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

namespace {
namespace fs = std::filesystem;
using korvane::test::ParseJson;

struct Result {
    int status;
    std::string out;
    std::string err;
};

Result check(std::vector<std::string> args) {
    args.insert(args.begin(), {"korvane", "check"});
    std::ostringstream out, err;
    const int status = korvane::cli::run(args, out, err);
    return {status, out.str(), err.str()};
}

std::string fixture(const char* name) {
    return (fs::path(KORVANE_TESTS_DIR) / "data" / "check" / name).string();
}

TEST(CheckCommand, PrintsOneLinePerFindingAndASummary) {
    const std::string path = fixture("registers.svd");
    const Result r = check({path});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, path +
                         ":18:11: error: register 'B' (bytes 0x2..0x5) overlaps register 'A' "
                         "(bytes 0x0..0x3) in peripheral 'UART0' [register-overlap]\n" +
                         path + ": 1 error, 0 warnings\n");
    EXPECT_EQ(r.err, "");
}

TEST(CheckCommand, RepeatedFindingsAreCounted) {
    const Result r = check({fixture("names.svd")});
    EXPECT_NE(r.out.find(":32:11: warning: register name 'ADC[0]' in peripheral 'UART0' is not a "
                         "C identifier (2 times, in the elements of one array or in derived "
                         "copies) [name-not-identifier]\n"),
              std::string::npos)
        << r.out;
}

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

TEST_P(CheckExit, FollowsTheFindings) {
    std::vector<std::string> args;
    for (const std::string& a : GetParam().args) {
        args.push_back(a.size() > 4 && a.compare(a.size() - 4, 4, ".svd") == 0 ? fixture(a.c_str())
                                                                               : a);
    }
    const Result r = check(args);
    EXPECT_EQ(r.status, GetParam().status) << r.out << r.err;
}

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
                      ExitCase{{"reset.svd", "--rule", "no-such-rule=off"}, 2},
                      ExitCase{{"reset.svd", "--rule", "reset-beyond-size=loud"}, 2},
                      ExitCase{{"reset.svd", "--rule", "reset-beyond-size"}, 2}, ExitCase{{}, 2},
                      ExitCase{{"missing.svd"}, 1}));

TEST(CheckCommand, TurnedOffRulesPrintNothing) {
    const Result r = check({fixture("registers.svd"), "--rule", "register-overlap=off"});
    EXPECT_EQ(r.out, fixture("registers.svd") + ": 0 errors, 0 warnings\n");
}

TEST(CheckCommand, JsonHoldsEveryFindingOfEveryFile) {
    const Result r = check({fixture("registers.svd"), fixture("places.svd"), "--json"});
    EXPECT_EQ(r.status, 1);
    const auto doc = ParseJson(r.out);
    ASSERT_EQ(doc["files"].size(), 2u);
    EXPECT_EQ(doc["errors"].number(), 3);
    EXPECT_EQ(doc["warnings"].number(), 0);
    const auto& places = doc["files"][1];
    EXPECT_EQ(places["path"].text(), fixture("places.svd"));
    ASSERT_EQ(places["findings"].size(), 2u);
    const auto& second = places["findings"][1];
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
    const std::string large =
        (fs::path(KORVANE_TESTS_DIR) / "data" / "limits" / "derived_array.svd").string();
    const Result r = check({fixture("registers.svd"), large, fixture("places.svd"), "--json"});
    EXPECT_EQ(r.status, 1);
    korvane::test::JsonValue doc;
    ASSERT_NO_THROW(doc = ParseJson(r.out)) << r.out << r.err;
    ASSERT_EQ(doc["files"].size(), 3u);
    EXPECT_EQ(doc["files"][0]["errors"].number(), 1);
    EXPECT_EQ(doc["files"][2]["findings"].size(), 2u);
    const auto& failed = doc["files"][1];
    EXPECT_EQ(failed["path"].text(), large);
    ASSERT_EQ(failed["findings"].size(), 1u);
    EXPECT_EQ(failed["findings"][0]["rule"].text(), "load-failed");
    EXPECT_EQ(failed["findings"][0]["message"].text(),
              "The SVD file 'derived_array.svd' is too large to expand: with register 'R%s' of "
              "peripheral 'P' (dim 150000) the device would have more than 500000 registers, "
              "fields and values.");
    EXPECT_EQ(doc["errors"].number(), 4);
}

TEST(CheckCommand, JsonIsAsciiAndEscapesWhatItMust) {
    korvane::test::TempDir dir;
    const fs::path path = dir.path() / "odd \"name\".svd";
    std::string text;
    {
        std::ifstream in(fixture("registers.svd"));
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    // A register name with a quote, a backslash and a letter beyond ASCII.
    text.replace(text.find("<name>A</name>"), 14, "<name>R\"\xC3\x84\\</name>");
    std::ofstream(path) << text;
    const Result r = check({path.string(), "--json"});
    for (char c : r.out) ASSERT_LT(static_cast<unsigned char>(c), 0x80u) << r.out;
    EXPECT_NE(r.out.find("R\\\"\\u00c4\\\\"), std::string::npos) << r.out;
    korvane::test::JsonValue doc;
    ASSERT_NO_THROW(doc = ParseJson(r.out)) << r.out;
    EXPECT_EQ(doc["files"][0]["path"].text(), path.string());
    bool named = false;
    const auto& findings = doc["files"][0]["findings"];
    for (std::size_t i = 0; i < findings.size(); ++i) {
        named = named ||
                findings[i]["message"].text().find("register name 'R\"?\\'") != std::string::npos;
    }
    EXPECT_TRUE(named) << r.out;
}

// Every vendor file checks to the end, with exit 0 or 1 and JSON that parses; the known
// faults of some of them are found.
class VendorCheck : public ::testing::TestWithParam<std::string> {};

TEST_P(VendorCheck, FinishesWithFindings) {
    KORVANE_REQUIRE_SHARED_SVD();
    const fs::path path = korvane::test::SharedSvdDir() / GetParam();
    if (!fs::exists(path)) GTEST_SKIP() << path << " is absent";
    const Result text = check({path.string()});
    EXPECT_TRUE(text.status == 0 || text.status == 1) << text.err;
    EXPECT_EQ(text.err, "");
    const Result json = check({path.string(), "--json"});
    EXPECT_EQ(json.status, text.status);
    korvane::test::JsonValue doc;
    ASSERT_NO_THROW(doc = ParseJson(json.out)) << json.out.substr(0, 2000);
    ASSERT_EQ(doc["files"].size(), 1u);
    const auto& findings = doc["files"][0]["findings"];
    for (std::size_t i = 0; i < findings.size(); ++i) {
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
        {"name-repeated", {"peripheral", "cluster", "register", "field"}},
        {"name-not-identifier", {"peripheral", "cluster", "register", "field"}},
        {"derived-unknown", {"peripheral", "cluster", "register", "field", "enumeratedValues"}},
        {"dim-increment-small", {"cluster", "register", "field"}},
        {"interrupt-names", {"interrupt"}},
        {"interrupt-numbers", {"interrupt"}},
        {"container-repeated", {"peripherals", "registers", "fields"}}};
    // Lines end at a line feed, a carriage return and line feed, or a lone carriage return,
    // as an editor shows them.
    std::vector<std::string> lines(1);
    {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
            if (bytes[i] == '\n' || bytes[i] == '\r') {
                lines.emplace_back();
            } else {
                lines.back() += bytes[i];
            }
        }
    }
    for (std::size_t i = 0; i < findings.size(); ++i) {
        const auto kind = kinds.find(findings[i]["rule"].text());
        if (kind == kinds.end()) continue;
        const auto row = static_cast<std::size_t>(findings[i]["line"].number());
        ASSERT_LE(row, lines.size());
        // Columns count characters; step over UTF-8 continuation bytes.
        const std::string& line = lines[row - 1];
        std::size_t at = 0;
        for (auto column = static_cast<std::size_t>(findings[i]["column"].number()); column > 1;
             --column) {
            ++at;
            while (at < line.size() && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80) ++at;
        }
        bool matches = false;
        for (const std::string& name : kind->second) {
            const std::string tag = "<" + name;
            matches = matches ||
                      (line.compare(at, tag.size(), tag) == 0 && at + tag.size() < line.size() &&
                       std::string(" >/\t").find(line[at + tag.size()]) != std::string::npos);
        }
        EXPECT_TRUE(matches) << findings[i]["rule"].text() << " at " << row << ": " << line;
    }
    // The text lines and the JSON tell the same count.
    std::size_t printed = 0;
    for (char c : text.out) printed += c == '\n';
    EXPECT_EQ(printed, findings.size() + 1);
}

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

struct KnownFault {
    const char* file;
    const char* line;  // a finding line without the path
};

// Named by what it is, not by its bytes, so that a failure reads the same in every build.
void PrintTo(const KnownFault& fault, std::ostream* os) { *os << fault.file << fault.line; }

class VendorFault : public ::testing::TestWithParam<KnownFault> {};

TEST_P(VendorFault, IsFound) {
    KORVANE_REQUIRE_SHARED_SVD();
    const fs::path path = korvane::test::SharedSvdDir() / GetParam().file;
    if (!fs::exists(path)) GTEST_SKIP() << path << " is absent";
    const Result r = check({path.string()});
    EXPECT_NE(r.out.find(path.string() + GetParam().line), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    SharedSvd, VendorFault,
    ::testing::Values(
        // The second registers block of a peripheral (lines counted with the file's lone
        // carriage returns as line ends).
        KnownFault{"quirks/MSP432P401M.svd",
                   ":35860:9: error: a second <registers> block in one <peripheral> (line 35777)"},
        // A field given twice in one register.
        KnownFault{"LPC176x5x_v0.2.svd",
                   ":1226:5: error: field name 'RESERVED' is given twice in register 'IER' of "
                   "peripheral 'UART0'"},
        KnownFault{"LPC176x5x_v0.2.svd",
                   ":207:7: error: field 'RESERVED' [30:1] overlaps field 'CLKSEL' [1:0] in "
                   "register 'CLKSEL' of peripheral 'WDT' [field-overlap]"},
        KnownFault{"TM4C123GH6PM.svd",
                   ":19644:7: error: address block 0x400FE000..0x400FEFFF of peripheral "
                   "'SYSCTL' overlaps"}));

}  // namespace
