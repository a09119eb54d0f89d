#include "tessaly/svd_checker.hpp"

#include <gtest/gtest.h>

#include <algorithm>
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
// A const reference parameter alone would also bind to a temporary, so this assertion holds only
// while the constructor rules out rvalues separately.
static_assert(!std::is_constructible_v<SvdChecker, korvane::QuarlinXMLCompilationSettings>);

fs::path Fixture(const std::string& name) {
    return fs::path(KORVANE_TESTS_DIR) / "data" / "check" / name;
}

// The rules that the fixtures of other rules, written without descriptions or address blocks,
// would set off everywhere; each has a fixture of its own.
const std::vector<std::string> kQuietByDefault = {"description-missing", "description-repeats-name",
                                                  "block-missing"};

std::vector<CheckFinding> CheckFixture(const std::string& name,
                                       const korvane::QuarlinXMLCompilationSettings& settings = {},
                                       const std::vector<std::string>& off = kQuietByDefault) {
    SvdChecker checker(settings);
    for (const std::string& id : off) checker.SetSeverity(id, CheckSeverity::Off);
    return checker.CheckWithSchemaText(Fixture(name).string(), BuiltinSvdSchema());
}

// Puts a whole finding on one line for failure output; no expectation compares this text, so its
// layout can change freely.
std::string Show(const CheckFinding& f) {
    return std::to_string(f.line) + ":" + std::to_string(f.column) + " " +
           std::string(SvdChecker::SeverityName(f.severity)) + " " + f.rule + " x" +
           std::to_string(f.count) + " (" + f.message + ")";
}

// The expected place, severity, rule and count of one finding. The message is not part of it: the
// table test only requires that it is not empty, and exact wording is tested separately.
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
    std::vector<std::string> off = kQuietByDefault;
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
      {55, 15, S::Error, "field-overlap", 3},
      // One bit over the top: [32:31] of a 32-bit register (and over the field at [31:31]).
      {70, 15, S::Error, "field-outside-register", 1},
      {70, 15, S::Error, "field-overlap", 1},
      // A write-only field over a read-only one (line 79) is no overlap; a writable field in a
      // read-only register and a readable one in a write-only register are.
      {91, 15, S::Warning, "field-access-contradiction", 1},
      {107, 15, S::Warning, "field-access-contradiction", 1}}},
    {"values.svd",
     {{30, 19, S::Error, "value-too-wide", 1},
      {34, 19, S::Warning, "value-repeated", 1},
      {39, 17, S::Warning, "value-usage-repeated", 1},
      {41, 19, S::Error, "value-too-wide", 1}}},
    {"reset.svd",
     {{18, 13, S::Warning, "reset-beyond-size", 1}, {26, 13, S::Warning, "reset-beyond-size", 1}}},
    {"blocks.svd",
     {// UART2 derives its registers from UART0: one finding, counted twice.
      {23, 11, S::Error, "register-outside-block", 2},
      {32, 7, S::Warning, "block-overlap", 1},
      {52, 7, S::Warning, "block-overlap", 1}}},
    // A block that ends beyond 4 GB is one finding and overlaps nothing; three blocks of one
    // peripheral that overlap (one finding); a block of size zero; no block at all (a derived
    // peripheral's are its base's); a base address off the 4-byte grid.
    {"address_space.svd",
     {{13, 7, S::Warning, "block-beyond-address-space", 1},
      {33, 7, S::Warning, "block-overlap-own", 1},
      {53, 7, S::Warning, "block-empty", 1},
      {65, 5, S::Warning, "block-missing", 1},
      {65, 5, S::Warning, "peripheral-unaligned", 1}},
     {"description-missing"}},
    // The names RESERVED of one register, and of one peripheral, make one finding each.
    {"reserved.svd",
     {{23, 15, S::Warning, "reserved-name-repeated", 1},
      {39, 15, S::Error, "name-repeated", 1},
      {45, 11, S::Warning, "reserved-name-repeated", 1}}},
    // "ADC[%s]" is the format's own array form; "BAD-NAME" is no identifier.
    {"names.svd",
     {{22, 15, S::Error, "name-repeated", 1},
      {28, 11, S::Error, "name-repeated", 1},
      {38, 11, S::Warning, "name-not-identifier", 1},
      {39, 13, S::Warning, "schema", 1}}},
    // PMUX1_%s takes the 8 bits of PMUX0_%s from derivedFrom: its increment of 1 is right.
    {"array_sizes.svd", {{32, 11, S::Error, "dim-increment-small", 1}}},
    {"alternates.svd",
     {{32, 11, S::Warning, "alternate-unknown", 1},
      {37, 11, S::Warning, "alternate-unknown", 1},
      {51, 11, S::Warning, "alternate-unknown", 1}}},
    // The schema's own findings about the cpu name (line 7) and the interrupt value (line 37)
    // are left to these rules; the element after the missing revision is still the schema's.
    {"cpu.svd",
     {{6, 3, S::Warning, "cpu-incomplete", 1},
      {6, 3, S::Warning, "cpu-name-unknown", 1},
      {8, 5, S::Warning, "schema", 1},
      {27, 7, S::Warning, "interrupt-beyond-count", 1},
      {31, 7, S::Warning, "interrupt-core-name", 1},
      {35, 7, S::Warning, "interrupt-number-missing", 1}}},
    // UART1 derives from UART0: its findings are counted at UART0's elements.
    {"descriptions.svd",
     {{20, 11, S::Note, "description-repeats-name", 2},
      {30, 15, S::Note, "description-missing", 2}},
     {}},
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
     {{2, 1, S::Note, "conversion-note", 1},
      {17, 15, S::Note, "conversion-note", 1},
      {33, 11, S::Note, "conversion-note", 1}}},
    {"schema.svd",
     {{16, 13, S::Warning, "schema", 1},
      {28, 13, S::Error, "container-repeated", 1},
      {28, 13, S::Warning, "schema", 1}}},
    {"unreadable.svd", {{16, 13, S::Error, "load-failed", 1}, {16, 13, S::Warning, "schema", 1}}},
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
    const std::vector<CheckFinding> got = CheckFixture(c.fixture, {}, c.off);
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
                             // The test name comes from the file stem, so registers.svd gives
                             // "registers". Two table entries with the same stem would clash,
                             // because names within a suite must be unique.
                             std::string name = fs::path(info.param.fixture).stem().string();
                             for (char& c : name) {
                                 // GoogleTest accepts only letters, digits and underscores in
                                 // parameter names, so a dash in a file name has to be replaced.
                                 if (c == '-') c = '_';
                             }
                             return name;
                         });

// Collects the rule identifiers expected anywhere in kCases and looks up the checker's own rule
// list in that set. A new rule without a fixture fails here, as does one that lacks its
// descriptive texts.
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

// The README's rule table is the rule list, row for row; on a change the failure prints the
// table to paste.
TEST(SvdChecker, TheReadmeTableIsTheRuleList) {
    std::ifstream in(fs::path(KORVANE_SOURCE_DIR) / "README.md");
    const std::string readme((std::istreambuf_iterator<char>(in)), {});
    const std::string head = "| Identifier | Severity | What it finds | How to fix the file |\n";
    std::string want = head + "|---|---|---|---|\n";
    for (const CheckRule& rule : SvdChecker::Rules()) {
        want += "| `" + std::string(rule.id) + "` | " +
                std::string(SvdChecker::SeverityName(rule.severity)) + " | " +
                std::string(rule.finds) + " | " + std::string(rule.fix) + " |\n";
    }
    const auto from = readme.find(head);
    ASSERT_NE(from, std::string::npos);
    auto to = readme.find("\n\n", from);
    ASSERT_NE(to, std::string::npos);
    EXPECT_EQ(readme.substr(from, to + 1 - from), want);
}

TEST(SvdChecker, MessagesNameTheElements) {
    const auto findings = CheckFixture("registers.svd");
    ASSERT_EQ(findings.size(), 1u);
    // The byte ranges include their last byte: A covers 0x0 to 0x3 and B covers 0x2 to 0x5, so the
    // two share bytes 0x2 and 0x3.
    EXPECT_EQ(findings[0].message,
              "register 'B' (bytes 0x2..0x5) overlaps register 'A' (bytes 0x0..0x3) in "
              "peripheral 'UART0'");
}

TEST(SvdChecker, OverlapsAmongOnePeripheralsBlocksAreOneFinding) {
    const auto findings = CheckFixture("address_space.svd");
    const auto own = std::find_if(findings.begin(), findings.end(), [](const CheckFinding& f) {
        return f.rule == "block-overlap-own";
    });
    ASSERT_NE(own, findings.end());
    EXPECT_EQ(own->message,
              "address block at offset 0x80..0x17F of peripheral 'UART0' overlaps its block at "
              "offset 0x0..0xFF (and 2 more overlaps among its blocks)");
}

TEST(SvdChecker, SeveritiesChangeAndRulesTurnOff) {
    const korvane::QuarlinXMLCompilationSettings settings;
    SvdChecker checker(settings);
    EXPECT_TRUE(checker.SetSeverity("field-overlap", S::Off));
    EXPECT_TRUE(checker.SetSeverity("field-outside-register", S::Warning));
    EXPECT_TRUE(checker.SetSeverity("field-access-contradiction", S::Note));
    EXPECT_TRUE(checker.SetSeverity("description-missing", S::Off));
    EXPECT_TRUE(checker.SetSeverity("block-missing", S::Off));
    EXPECT_FALSE(checker.SetSeverity("no-such-rule", S::Off));
    const auto findings =
        checker.CheckWithSchemaText(Fixture("fields.svd").string(), BuiltinSvdSchema());
    ASSERT_EQ(findings.size(), 5u);
    EXPECT_EQ(findings[0].rule, "field-outside-register");
    EXPECT_EQ(findings[0].severity, S::Warning);
    EXPECT_EQ(findings[1].rule, "field-range-inverted");
    EXPECT_EQ(findings[2].rule, "field-outside-register");
    EXPECT_EQ(findings[3].rule, "field-access-contradiction");
    EXPECT_EQ(findings[3].severity, S::Note);
}

TEST(SvdChecker, ForcedAccessIsANote) {
    korvane::QuarlinXMLCompilationSettings settings;
    // The entry gives register, peripheral and access. It is written in lower case while the
    // fixture's names are 'B' and 'UART0', so this also tests that the match ignores case.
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

TEST(SvdChecker, ARuleTurnedOffLeavesItsCauseToTheSchema) {
    const korvane::QuarlinXMLCompilationSettings settings;
    SvdChecker checker(settings);
    for (const char* id : {"cpu-name-unknown", "description-missing"}) {
        checker.SetSeverity(id, S::Off);
    }
    const auto findings =
        checker.CheckWithSchemaText(Fixture("cpu.svd").string(), BuiltinSvdSchema());
    const auto at = std::find_if(findings.begin(), findings.end(),
                                 [](const CheckFinding& f) { return f.line == 7; });
    ASSERT_NE(at, findings.end());
    EXPECT_EQ(at->rule, "schema");
}

// A path that does not exist must come back as a single finding, not as an exception, so callers
// can report it like the others.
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
    // The stream is a temporary that is flushed and closed at the end of this statement, so the
    // checker reads the complete text. The text ends with <device> and <peripherals> still open,
    // which makes it malformed XML.
    std::ofstream(path) << "<?xml version=\"1.0\"?>\n<device>\n  <name>X</name>\n  <peripherals>\n";
    const korvane::QuarlinXMLCompilationSettings settings;
    SvdChecker checker(settings);
    const auto findings = checker.CheckWithSchemaText(path.string(), BuiltinSvdSchema());
    // back() on an empty vector is undefined, hence the ASSERT. Only the last finding is pinned
    // down; others may come before it.
    ASSERT_FALSE(findings.empty());
    EXPECT_EQ(findings.back().rule, "load-failed");
}

}  // namespace
}  // namespace tessaly
