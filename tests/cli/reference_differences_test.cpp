// The comparison between the registers an SVD file describes and those a peripheral file
// shows: each kind of fault gives its own difference line.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/reference_comparison.hpp"

namespace {

using korvane::test::ReferenceDifferences;
using korvane::test::ReferenceRegister;
using korvane::test::ShownRegister;

// A small device in which each register has its own trait: CTRL has two fields, STAT is 16 bits
// and read-only, WIDE has 128 bits and so needs more than one line, and CR is one byte inside
// nested clusters with no access given. Sizes here are in bits, while Shown() gives them in bytes.
std::vector<ReferenceRegister> Described() {
    return {{"P", "CTRL", "", 0x1000, 32, "read-write", "", {{"EN", 0, 0}, {"MODE", 1, 2}}},
            {"P", "STAT", "", 0x1004, 16, "read-only", "", {}},
            {"P", "WIDE", "", 0x1010, 128, "write-only", "", {{"LOW", 0, 7}}},
            {"P", "CR", "CH_0/SUB", 0x1020, 8, "", "", {}}};
}

// The faultless counterpart of Described(). WIDE's 16 bytes are two lines of 8, WIDE0 at 0x1010
// and WIDE1 at 0x1018. CTRL lists EN after MODE, the reverse of Described(), so the order of
// fields must not count. The fault cases edit these entries by index (0 CTRL, 1 STAT, 2 WIDE0, 3
// WIDE1), and LostField relies on EN being the last field of CTRL, so a new entry belongs at the
// end.
std::vector<ShownRegister> Shown() {
    return {{0x1000, 4, "group", "CTRL", "", {{"MODE", 1, 2}, {"EN", 0, 0}}},
            {0x1004, 2, "rgroup", "STAT", "", {}},
            {0x1010, 8, "wgroup", "WIDE0", "", {{"LOW", 0, 7}}},
            {0x1018, 8, "wgroup", "WIDE1", "", {}},
            {0x1020, 1, "group", "CR", "CH_0/SUB", {}}};
}

TEST(ReferenceDifferences, NoneWhenEverythingIsShown) {
    // The fault cases rest on this result: since the unchanged lists give no difference, whatever
    // they report comes from their one edit.
    EXPECT_EQ(ReferenceDifferences(Described(), Shown()), std::vector<std::string>{});
}

TEST(ReferenceDifferences, FieldListedTwiceAlikeIsOneField) {
    auto described = Described();
    // The same name and bits as the first entry, so the one EN that is shown must satisfy both.
    described[0].fields.push_back({"EN", 0, 0});
    EXPECT_EQ(ReferenceDifferences(described, Shown()), std::vector<std::string>{});
}

struct Fault {
    std::string name;
    // Edits a fresh result of Shown() in place, so no fault carries over into another case.
    std::function<void(std::vector<ShownRegister>&)> apply;
    // The whole list of differences in the order they are reported, not just lines that must occur
    // among others.
    std::vector<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Fault.
void PrintTo(const Fault& f, std::ostream* out) { *out << f.name; }

class ReferenceFault : public testing::TestWithParam<Fault> {};

TEST_P(ReferenceFault, IsNamed) {
    auto shown = Shown();
    GetParam().apply(shown);
    EXPECT_EQ(ReferenceDifferences(Described(), shown), GetParam().expected);
}

// One edit may give two lines. EN moved from bit 0 to bit 1 is both missing at [0:0] and extra at
// [1:1], and STAT moved to 0x1008 is both lost and unknown. LostSlice erases WIDE1, which leaves 8
// of 16 bytes. The generator at the end uses the fault's name as the test name, so names must be
// unique and without blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReferenceFault,
    testing::Values(
        Fault{"LostField",
              [](auto& s) { s[0].fields.pop_back(); },
              {"P: register CTRL at 0x1000: field EN [0:0] is not shown"}},
        Fault{"MovedField",
              [](auto& s) { s[0].fields[1].lsb = s[0].fields[1].msb = 1; },
              {"P: register CTRL at 0x1000: field EN [0:0] is not shown",
               "P: register CTRL at 0x1000: field EN [1:1] is shown but the SVD file has no "
               "such field"}},
        Fault{"WrongAccess",
              [](auto& s) { s[1].keyword = "group"; },
              {"P: register STAT at 0x1004 is shown as 'group' instead of 'rgroup' (access "
               "'read-only')"}},
        Fault{"WrongSize",
              [](auto& s) { s[0].sizeBytes = 2; },
              {"P: register CTRL at 0x1000 is shown with 2 bytes instead of 4"}},
        Fault{"WrongAddress",
              [](auto& s) { s[1].address = 0x1008; },
              {"P: register STAT at 0x1004 (16 bits) is not shown",
               "register STAT at 0x1008 is shown but the SVD file has no such register"}},
        Fault{"ExtraRegister",
              [](auto& s) {
                  s.push_back({0x2000, 4, "group", "GHOST", "", {}});
              },
              {"register GHOST at 0x2000 is shown but the SVD file has no such register"}},
        Fault{"ShownTwice",
              [](auto& s) { s.push_back(s[1]); },
              {"register STAT at 0x1004 is shown but the SVD file has no such register"}},
        Fault{"LostSlice",
              [](auto& s) { s.erase(s.begin() + 3); },
              {"P: register WIDE at 0x1010 (128 bits) is shown for 8 of its 16 bytes"}},
        Fault{"WrongTree",
              [](auto& s) { s[1].trees = "CH0"; },
              {"P: register STAT at 0x1004 is shown under the trees 'CH0' instead of ''"}},
        Fault{"SliceWithoutFields",
              [](auto& s) { s[2].fields.clear(); },
              {"P: register WIDE at 0x1010 (line WIDE0): field LOW [7:0] is not shown"}},
        Fault{"SliceRepeatsAField",
              [](auto& s) { s[3].fields = s[2].fields; },
              {"P: register WIDE at 0x1010 (line WIDE1): field LOW [7:0] is shown but the SVD "
               "file has no such field"}}),
    [](const testing::TestParamInfo<Fault>& info) { return info.param.name; });

// A field is expected only in the line that holds its bits, at positions within the line, and
// a field across two lines in each with its part.
TEST(ReferenceDifferences, WideRegisterFieldsLieInTheirLines) {
    // 104 bits are 13 bytes. MID covers bits 60 to 67 and so crosses the 8-byte boundary at bit
    // 64.
    const std::vector<ReferenceRegister> described = {
        {"P", "W", "", 0x0, 104, "", "", {{"LO", 0, 7}, {"MID", 60, 67}, {"HI", 96, 103}}}};
    // Positions count from the start of each line: MID is 60 to 63 in W0 and 64 - 64 = 0 to 3 in
    // W1, and HI starts at 96 - 8 * 12 = 0 in W2.
    const std::vector<ShownRegister> shown = {
        {0x0, 8, "group", "W0", "", {{"LO", 0, 7}, {"MID", 60, 63}}},
        {0x8, 4, "group", "W1", "", {{"MID", 0, 3}}},
        {0xC, 1, "group", "W2", "", {{"HI", 0, 7}}}};
    EXPECT_EQ(ReferenceDifferences(described, shown), std::vector<std::string>{});
}

// 13 bytes shown as 8 and 8 read three bytes of whatever follows; 5 bytes are no single line.
TEST(ReferenceDifferences, LinesMustNotReachBeyondTheRegister) {
    const std::vector<ReferenceRegister> described = {{"P", "W", "", 0x0, 104, "", "", {}},
                                                      {"P", "V", "", 0x20, 40, "", "", {}}};
    // W1 ends at byte 16 of a 13-byte register, hence the 3 bytes in the message.
    const std::vector<ShownRegister> shown = {{0x0, 8, "group", "W0", "", {}},
                                              {0x8, 8, "group", "W1", "", {}},
                                              {0x20, 8, "group", "V", "", {}}};
    // Faults of described registers come first, then the lines that belong to none. V is named in
    // both parts, because its 8-byte line is not accepted for a 5-byte register and is left over.
    EXPECT_EQ(ReferenceDifferences(described, shown),
              (std::vector<std::string>{
                  "P: register W at 0x0 (line W1) reaches 3 bytes beyond the register",
                  "P: register V at 0x20 (40 bits) is shown for 0 of its 5 bytes",
                  "register V at 0x20 is shown but the SVD file has no such register"}));
}

TEST(ReferenceDifferences, WideRegisterMayEndInNarrowerSlices) {
    // 80 bits: eight bytes and then two, each line named by its position.
    const std::vector<ReferenceRegister> described = {{"P", "W", "", 0x0, 80, "", "", {}}};
    const std::vector<ShownRegister> shown = {{0x0, 8, "group", "W0", "", {}},
                                              {0x8, 2, "group", "W1", "", {}}};
    EXPECT_EQ(ReferenceDifferences(described, shown), std::vector<std::string>{});
}

}  // namespace
