#include "tessaly/svd_checker.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "support/temp_dir.hpp"
#include "tessaly/builtin_schema.hpp"

namespace tessaly {
namespace {

namespace fs = std::filesystem;
using S = CheckSeverity;

// The checker keeps a reference to its settings: a temporary must not compile.
static_assert(std::is_constructible_v<SvdChecker, const korvane::QuarlinXMLCompilationSettings&>);
static_assert(!std::is_constructible_v<SvdChecker, korvane::QuarlinXMLCompilationSettings>);

fs::path Fixture(const std::string& name) {
    return fs::path(KORVANE_TESTS_DIR) / "data" / "check" / name;
}

std::vector<CheckFinding> CheckFixture(
    const std::string& name, const korvane::QuarlinXMLCompilationSettings& settings = {}) {
    SvdChecker checker(settings);
    return checker.CheckWithSchemaText(Fixture(name).string(), BuiltinSvdSchema());
}

std::string Show(const CheckFinding& f) {
    return std::to_string(f.line) + ":" + std::to_string(f.column) + " " +
           std::string(SvdChecker::SeverityName(f.severity)) + " " + f.rule + " x" +
           std::to_string(f.count) + " (" + f.message + ")";
}

struct Want {
    std::uint32_t line;
    std::uint32_t column;
    S severity;
    const char* rule;
    std::uint32_t count;
};

struct Case {
    const char* fixture;
    std::vector<Want> findings;  // all of the fixture's findings, in order of place
};

// One fixture per rule family; every finding of each fixture is listed, so a rule that finds
// too much fails as surely as one that finds too little.
const Case kCases[] = {
    {"registers.svd", {{18, 11, S::Error, "register-overlap", 1}}},
    {"fields.svd",
     {{22, 15, S::Error, "field-overlap", 1},
      {26, 15, S::Error, "field-outside-register", 1},
      {31, 15, S::Error, "field-range-inverted", 1},
      // The fields block of an array register is checked once per element: counted.
      {55, 15, S::Error, "field-overlap", 3}}},
    {"values.svd",
     {{30, 19, S::Error, "value-too-wide", 1},
      {34, 19, S::Warning, "value-repeated", 1},
      {39, 17, S::Warning, "value-usage-repeated", 1},
      {41, 19, S::Error, "value-too-wide", 1}}},
    {"reset.svd",
     {{18, 13, S::Warning, "reset-beyond-size", 1}, {26, 13, S::Warning, "reset-beyond-size", 1}}},
    {"blocks.svd",
     {// UART2 derives its registers from UART0: one finding, counted twice.
      {23, 11, S::Warning, "register-outside-block", 2},
      {32, 7, S::Error, "block-overlap", 1},
      {52, 7, S::Error, "block-overlap", 1}}},
    {"names.svd",
     {{22, 15, S::Error, "name-repeated", 1},
      {28, 11, S::Error, "name-repeated", 1},
      {32, 11, S::Warning, "name-not-identifier", 2}}},
    {"derived.svd",
     {{14, 11, S::Error, "derived-unknown", 1},
      {18, 11, S::Error, "derived-cycle", 1},
      {22, 11, S::Error, "derived-cycle", 1},
      {30, 15, S::Error, "derived-unknown", 1},
      {36, 11, S::Error, "dim-index-count", 1},
      {43, 11, S::Error, "dim-increment-small", 1},
      // A peripheral array whose elements overlap, with one index too many; a cluster array
      // with one index too many.
      {55, 5, S::Error, "dim-increment-small", 1},
      {55, 5, S::Error, "dim-index-count", 1},
      {62, 9, S::Error, "dim-index-count", 1}}},
    {"interrupts.svd",
     {{25, 7, S::Warning, "interrupt-names", 1}, {29, 7, S::Warning, "interrupt-numbers", 1}}},
    {"notes.svd",
     {{2, 1, S::Warning, "conversion-note", 1},
      {17, 15, S::Warning, "conversion-note", 1},
      {33, 11, S::Warning, "conversion-note", 1}}},
    {"schema.svd",
     {{16, 13, S::Warning, "schema", 1},
      {28, 13, S::Error, "container-repeated", 1},
      {28, 13, S::Warning, "schema", 1}}},
    {"unreadable.svd",
     {{16, 13, S::Error, "load-failed", 1}, {16, 13, S::Warning, "schema", 1}}},
    // Comments, CDATA, processing instructions, skipped elements with children and
    // multi-byte characters before a tag leave every place right.
    {"places.svd",
     {{26, 9, S::Error, "register-overlap", 1}, {26, 105, S::Error, "derived-unknown", 1}}},
};

// Named by what it is, not by its bytes, so that a failure reads the same in every build.
void PrintTo(const Case& c, std::ostream* os) { *os << c.fixture; }

class CheckFixtures : public ::testing::TestWithParam<Case> {};

TEST_P(CheckFixtures, FindExactlyTheFaults) {
    const Case& c = GetParam();
    const std::vector<CheckFinding> got = CheckFixture(c.fixture);
    std::string all;
    for (const CheckFinding& f : got) all += "\n  " + Show(f);
    ASSERT_EQ(got.size(), c.findings.size()) << c.fixture << all;
    for (std::size_t i = 0; i < got.size(); ++i) {
        const Want& want = c.findings[i];
        EXPECT_EQ(got[i].line, want.line) << all;
        EXPECT_EQ(got[i].column, want.column) << all;
        EXPECT_EQ(got[i].severity, want.severity) << all;
        EXPECT_EQ(got[i].rule, want.rule) << all;
        EXPECT_EQ(got[i].count, want.count) << all;
        EXPECT_FALSE(got[i].message.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, CheckFixtures, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name = fs::path(info.param.fixture).stem().string();
                             for (char& c : name) {
                                 if (c == '-') c = '_';
                             }
                             return name;
                         });

TEST(SvdChecker, EveryRuleHasAFixture) {
    std::set<std::string> covered;
    for (const Case& c : kCases) {
        for (const Want& want : c.findings) covered.insert(want.rule);
    }
    for (const CheckRule& rule : SvdChecker::Rules()) {
        EXPECT_TRUE(covered.count(std::string(rule.id))) << rule.id;
        EXPECT_FALSE(rule.finds.empty());
        EXPECT_FALSE(rule.fix.empty());
    }
}

TEST(SvdChecker, TheReadmeTableListsEveryRule) {
    std::ifstream in(fs::path(KORVANE_SOURCE_DIR) / "README.md");
    const std::string readme((std::istreambuf_iterator<char>(in)), {});
    for (const CheckRule& rule : SvdChecker::Rules()) {
        const std::string row = "| `" + std::string(rule.id) + "` | " +
                                std::string(SvdChecker::SeverityName(rule.severity)) + " | ";
        EXPECT_NE(readme.find(row), std::string::npos) << row;
    }
}

TEST(SvdChecker, MessagesNameTheElements) {
    const auto findings = CheckFixture("registers.svd");
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].message,
              "register 'B' (bytes 0x2..0x5) overlaps register 'A' (bytes 0x0..0x3) in "
              "peripheral 'UART0'");
}

TEST(SvdChecker, SeveritiesChangeAndRulesTurnOff) {
    const korvane::QuarlinXMLCompilationSettings settings;
    SvdChecker checker(settings);
    EXPECT_TRUE(checker.SetSeverity("field-overlap", S::Off));
    EXPECT_TRUE(checker.SetSeverity("field-outside-register", S::Warning));
    EXPECT_FALSE(checker.SetSeverity("no-such-rule", S::Off));
    const auto findings =
        checker.CheckWithSchemaText(Fixture("fields.svd").string(), BuiltinSvdSchema());
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].rule, "field-outside-register");
    EXPECT_EQ(findings[0].severity, S::Warning);
    EXPECT_EQ(findings[1].rule, "field-range-inverted");
}

TEST(SvdChecker, ForcedAccessIsANote) {
    korvane::QuarlinXMLCompilationSettings settings;
    settings.special_element_list.emplace_back("b", "uart0", "hidden");
    const auto findings = CheckFixture("registers.svd", settings);
    // Both stand at register B; at one place the findings go by rule identifier.
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].rule, "conversion-note");
    EXPECT_EQ(findings[0].line, 18u);
    EXPECT_EQ(findings[0].message,
              "the special-registers file forces register 'B' of peripheral 'UART0' to hidden");
    EXPECT_EQ(findings[1].rule, "register-overlap");
}

TEST(SvdChecker, AMissingFileIsALoadFailure) {
    const korvane::QuarlinXMLCompilationSettings settings;
    SvdChecker checker(settings);
    const auto findings =
        checker.CheckWithSchemaText(Fixture("no_such_file.svd").string(), BuiltinSvdSchema());
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].rule, "load-failed");
    EXPECT_EQ(findings[0].severity, S::Error);
}

TEST(SvdChecker, AFileThatIsNoXmlIsALoadFailure) {
    korvane::test::TempDir dir;
    const fs::path path = dir.path() / "broken.svd";
    std::ofstream(path) << "<?xml version=\"1.0\"?>\n<device>\n  <name>X</name>\n  <peripherals>\n";
    const korvane::QuarlinXMLCompilationSettings settings;
    SvdChecker checker(settings);
    const auto findings = checker.CheckWithSchemaText(path.string(), BuiltinSvdSchema());
    ASSERT_FALSE(findings.empty());
    EXPECT_EQ(findings.back().rule, "load-failed");
}

}  // namespace
}  // namespace tessaly
