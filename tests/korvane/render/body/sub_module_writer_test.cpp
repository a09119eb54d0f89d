/*
 * Checks how named and unnamed submodules become nested trees, and how neighbouring trees such as
 * CH[0] and CH[1] fold into a repeat. Table entries build a module, render it with repeats on or
 * off and compare the per text and, where given, the ph text. The later tests ask
 * setRepeatableInModules directly for the runs it finds, because a run's members, offsets and
 * indexes are easier to check there than in the written text. In both halves the address of a
 * submodule comes from the slices inside it, so the offsets chosen in the builders decide what
 * forms a run.
 */
#include <gtest/gtest.h>

#include <functional>

#include "korvane/render/body/body_builder.hpp"

namespace korvane::test {
namespace {

using Settings = QuarlinXMLCompilationSettings;

// A register whose only field is a 32-bit mask, so each register takes three lines.
Register R(const std::string& name, std::uint64_t offset = 0) {
    return MakeRegister(name, std::nullopt, {MakeField("V", 31, 0)}, 4, offset);
}

// A comma is added after the name unconditionally, so the name must not bring a description of its
// own.
std::string Reg(const std::string& indent, const std::string& address, const std::string& name,
                const std::string& keyword = "group") {
    return indent + keyword + ".long " + address + "++0x03\n" + indent + "    line.long 0x00 \"" +
           name + ",\"\n" + indent + "        hexmask.long 0x00 0.--31. 1. \"V,\"\n";
}

struct TreeCase {
    const char* name;
    std::function<std::vector<SubModuleItem>()> items;
    bool repeat;
    std::string per;
    std::string ph;  // empty: not checked
};

// Gives names[i] a single slice at start + step * i. The names {"CH[0]", "CH[1]"} with start 0x100
// and step 0x20 yield channels at 0x100 and 0x120, and since their registers are the same, they
// can stand for one another in a repeat.
std::vector<SubModuleItem> Channels(const std::vector<std::string>& names, std::uint64_t start,
                                    std::uint64_t step) {
    std::vector<SubModuleItem> items;
    for (std::size_t i = 0; i < names.size(); ++i) {
        items.push_back(MakeGroup(names[i], ItemList(MakeSlice(start + step * i, {R("CCR")}))));
    }
    return items;
}

// The per text starts at depth 4 and the ph text at depth 0. A tree inside a repeat is indented
// further in per but not in ph, so one text cannot be derived from the other by cutting off four
// spaces. In the first entry the letter after K takes two bytes in UTF-8 and is replaced by one
// question mark, not by two.
const TreeCase kTreeCases[] = {
    {"TreeNamesAreWrittenInSevenBitText", [] { return ItemList(MakeGroup("K\xC3\xA4nal", {})); },
     false, "    tree \"K?nal\"\n    tree.end\n", "tree \"K?nal\"\ntree.end\n"},
    {"EmptyNamedSubModuleWritesOnlyItsTree", [] { return ItemList(MakeGroup("G", {})); }, false,
     "    tree \"G\"\n    tree.end\n", "tree \"G\"\ntree.end\n"},
    {"UnnamedSubModulesSitAtTheParentDepth",
     [] {
         // Two unnamed levels lie around the slice. Neither writes a tree line or adds depth, so
         // the register appears as if it belonged to the module itself.
         return ItemList(MakeGroup(
             std::nullopt, ItemList(MakeGroup(std::nullopt, ItemList(MakeSlice(0x8, {R("A")}))))));
     },
     false, Reg("    ", "0x08", "A"), Reg("", "0x08", "A")},
    {"NewlineBeforeABlockThatFollowsASubModule",
     [] {
         // The separator is needed where registers come after a closed tree. Between the first
         // register and the tree that follows it there is none.
         return ItemList(MakeSlice(0x0, {R("A")}),
                         MakeGroup("G", ItemList(MakeSlice(0x10, {R("B")}))),
                         MakeSlice(0x20, {R("C")}));
     },
     false,
     Reg("    ", "0x00", "A") + "    tree \"G\"\n" + Reg("        ", "0x10", "B") +
         "    tree.end\n    newline\n" + Reg("    ", "0x20", "C"),
     Reg("", "0x00", "A") + "tree \"G\"\n" + Reg("    ", "0x10", "B") + "tree.end\n    newline\n" +
         Reg("", "0x20", "C")},
    {"SiblingsWithoutBracketsAreNoRun",
     [] {
         // Repeats are switched on and the two trees are alike and numbered, yet they stay
         // separate: the number has to stand in brackets to make siblings a run.
         return ItemList(MakeGroup("GRP1", ItemList(MakeSlice(0x0, {R("A")}))),
                         MakeGroup("GRP2", ItemList(MakeSlice(0x10, {R("A")}))));
     },
     true,
     "    tree \"GRP1\"\n" + Reg("        ", "0x00", "A") + "    tree.end\n    tree \"GRP2\"\n" +
         Reg("        ", "0x10", "A") + "    tree.end\n",
     ""},
    {"RunOfOneIsAnOrdinaryTree",
     [] {
         return ItemList(MakeSlice(0x0, {R("A")}),
                         MakeGroup("CH[0]", ItemList(MakeSlice(0x100, {R("B")}))));
     },
     true,
     Reg("    ", "0x00", "A") + "    tree \"CH[0]\"\n" + Reg("        ", "0x100", "B") +
         "    tree.end\n",
     ""},
    {"TwoRunsEachMeasuredFromItsFirstMember",
     [] {
         // The second run starts over with its own base and step: $2 is added to 0x200 and grows
         // by 0x8, untouched by the 0x100 and 0x20 of the first run. The change of stem from CH to
         // TX is what separates them.
         auto items = Channels({"CH[0]", "CH[1]"}, 0x100, 0x20);
         // The items own their nodes through std::unique_ptr and must be moved. The loop keeps the
         // temporary vector alive until it has finished.
         for (auto& item : Channels({"TX[0]", "TX[1]"}, 0x200, 0x8))
             items.push_back(std::move(item));
         return items;
     },
     true,
     "    repeat 2. (increment 0 1)(increment  0 0x20)\n        tree \"CH[$1]\"\n" +
         Reg("            ", "($2+0x100)", "CCR") +
         "        tree.end\n    repeat.end\n    repeat 2. (increment 0 1)(increment  0 0x08)\n"
         "        tree \"TX[$1]\"\n" +
         Reg("            ", "($2+0x200)", "CCR") + "        tree.end\n    repeat.end\n",
     "repeat 2. (increment 0 1)(increment  0 0x20)\ntree \"CH[$1]\"\n" +
         Reg("    ", "($2+0x100)", "CCR") +
         "tree.end\nrepeat.end\nrepeat 2. (increment 0 1)(increment  0 0x08)\ntree \"TX[$1]\"\n" +
         Reg("    ", "($2+0x200)", "CCR") + "tree.end\nrepeat.end\n"},
    {"BracketedSubModuleInsideARepeatKeepsItsName",
     [] {
         std::vector<SubModuleItem> items;
         for (int i = 0; i < 2; ++i) {
             // SUB[0] and SUB[1] would form a run at the top level. Within the repeat of CH, $1
             // and $2 already belong to the channel, so the inner trees keep their literal names
             // and add their own distance to the address.
             items.push_back(MakeGroup(
                 "CH[" + std::to_string(i) + "]",
                 ItemList(MakeSlice(0x100 + 0x40 * i, {R("CR")}),
                          MakeGroup("SUB[0]", ItemList(MakeSlice(0x110 + 0x40 * i, {R("X")}))),
                          MakeGroup("SUB[1]", ItemList(MakeSlice(0x120 + 0x40 * i, {R("X")}))))));
         }
         return items;
     },
     true,
     "    repeat 2. (increment 0 1)(increment  0 0x40)\n        tree \"CH[$1]\"\n" +
         Reg("            ", "($2+0x100)", "CR") + "            tree \"SUB[0]\"\n" +
         Reg("                ", "($2+0x110)", "X") +
         "            tree.end\n            tree \"SUB[1]\"\n" +
         Reg("                ", "($2+0x120)", "X") +
         "            tree.end\n        tree.end\n    repeat.end\n",
     ""},
    {"WithoutRepeatCommandsEveryMemberIsWritten",
     [] {
         // The same two channels that fold into a repeat elsewhere, here with the setting off, so
         // that the names and the address 0x120 appear in full.
         return Channels({"CH[0]", "CH[1]"}, 0x100, 0x20);
     },
     false,
     "    tree \"CH[0]\"\n" + Reg("        ", "0x100", "CCR") +
         "    tree.end\n    tree \"CH[1]\"\n" + Reg("        ", "0x120", "CCR") + "    tree.end\n",
     ""},
    // A member with no slice to take an address from joins no run; the others stay plain.
    {"MemberWithoutAddressBreaksTheRun",
     [] {
         return ItemList(MakeGroup("CH[0]", ItemList(MakeSlice(0x100, {R("CCR")}))),
                         MakeGroup("CH[1]", {}),
                         MakeGroup("CH[2]", ItemList(MakeSlice(0x140, {R("CCR")}))));
     },
     true,
     "    tree \"CH[0]\"\n" + Reg("        ", "0x100", "CCR") +
         "    tree.end\n    tree \"CH[1]\"\n    tree.end\n    tree \"CH[2]\"\n" +
         Reg("        ", "0x140", "CCR") + "    tree.end\n",
     ""},
    // The repeat command places members at equal steps; an uneven one starts a new run.
    {"UnevenStepEndsTheRun",
     [] {
         // CH[0] and CH[1] set the step to 0x20, which puts the next member at 0x140. CH[2] lies
         // at 0x150, so it is left out of the repeat and, being alone, is written as a plain tree.
         auto items = Channels({"CH[0]", "CH[1]"}, 0x100, 0x20);
         items.push_back(MakeGroup("CH[2]", ItemList(MakeSlice(0x150, {R("CCR")}))));
         return items;
     },
     true,
     "    repeat 2. (increment 0 1)(increment  0 0x20)\n        tree \"CH[$1]\"\n" +
         Reg("            ", "($2+0x100)", "CCR") + "        tree.end\n    repeat.end\n" +
         "    tree \"CH[2]\"\n" + Reg("        ", "0x150", "CCR") + "    tree.end\n",
     ""},
    // Addresses beyond 32 bits are written in full.
    {"AddressesBeyond32Bits",
     [] {
         // The second member lies at 0x1FFFFFFF0 + 0x20 = 0x200000010, so its low 32 bits are
         // smaller than those of the first. The distance between the two must still be found as
         // 0x20.
         return Channels({"CH[0]", "CH[1]"}, 0x1FFFFFFF0, 0x20);
     },
     true,
     "    repeat 2. (increment 0 1)(increment  0 0x020)\n        tree \"CH[$1]\"\n" +
         Reg("            ", "($2+0x1FFFFFFF0)", "CCR") + "        tree.end\n    repeat.end\n",
     ""},
    {"PlainAddressBeyond32Bits", [] { return ItemList(MakeSlice(0x100000004, {R("A")})); }, false,
     Reg("    ", "0x100000004", "A"), ""},
    // Inside a repeat the register's own offset is folded into the moving address.
    {"RegisterOffsetInsideARepeat",
     [] {
         // Slice 0x100 and register offset 0x4 give the fixed part 0x104, and with $2 at 0x20 the
         // second member lands on 0x124. Outside a repeat the two parts stay visible as a sum, as
         // the next entry shows.
         std::vector<SubModuleItem> items;
         for (int i = 0; i < 2; ++i) {
             items.push_back(MakeGroup("CH[" + std::to_string(i) + "]",
                                       ItemList(MakeSlice(0x100 + 0x20 * i, {R("CCR", 0x4)}))));
         }
         return items;
     },
     true,
     "    repeat 2. (increment 0 1)(increment  0 0x20)\n        tree \"CH[$1]\"\n" +
         Reg("            ", "($2+0x104)", "CCR") + "        tree.end\n    repeat.end\n",
     ""},
    {"RegisterOffsetOutsideARepeat", [] { return ItemList(MakeSlice(0x100, {R("A", 0x4)})); },
     false, Reg("    ", "(0x100+0x4)", "A"), ""},
};

// Named by what it is, not by its bytes, so that a failure reads the same in every build.
void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.name; }

class SubModuleTree : public testing::TestWithParam<TreeCase> {};

TEST_P(SubModuleTree, WritesTheExpectedText) {
    const TreeCase& c = GetParam();
    Settings settings;
    settings.useRepeatCommands = c.repeat;
    Module module = MakeModule("M", c.items());
    const Rendered out = Render(module, settings);
    EXPECT_EQ(out.per, c.per);
    if (!c.ph.empty()) {
        EXPECT_EQ(out.ph, c.ph);
    }
}

INSTANTIATE_TEST_SUITE_P(Trees, SubModuleTree, testing::ValuesIn(kTreeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SubModuleTree, AbsentStreamsWriteNothingAndDoNotFail) {
    Settings settings;
    settings.useRepeatCommands = true;
    Module module = MakeModule("M", Channels({"CH[0]", "CH[1]"}, 0x100, 0x20));
    // With both streams absent the call has nothing to write to. It must neither fail nor use up
    // the module, because the next call writes the same module again and expects the complete
    // text.
    module.CompileAndWrite(settings, nullptr, nullptr, "", 4);
    std::ostringstream per;
    module.CompileAndWrite(settings, &per, nullptr, "", 4);
    EXPECT_EQ(per.str(),
              "    repeat 2. (increment 0 1)(increment  0 0x20)\n        tree \"CH[$1]\"\n" +
                  Reg("            ", "($2+0x100)", "CCR") + "        tree.end\n    repeat.end\n");
}

TEST(SubModuleTree, WritingTwiceGivesTheSameText) {
    Settings settings;
    settings.useRepeatCommands = true;
    Module module = MakeModule("M", Channels({"CH[0]", "CH[1]", "CH[2]"}, 0x100, 0x20));
    const Rendered first = Render(module, settings);
    // The module is rendered a second time without being rebuilt, so anything the first pass left
    // behind in it, such as names or addresses changed for the repeat, would show here.
    EXPECT_EQ(Render(module, settings).per, first.per);
}

TEST(SubModuleRuns, OffsetTextsAndIndexes) {
    Module module = MakeModule("M", Channels({"CH[0]", "CH[1]", "CH[2]"}, 0x800, 0x400));
    const auto runs = Module::setRepeatableInModules(*module.SubModules);
    // An ASSERT, since the lines below index the first run and would read out of bounds if there
    // were none.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].stem, "CH");
    // The offsets are distances from the first member, not addresses: 0x800, 0xC00 and 0x1000
    // become 0x00, 0x400 and 0x800. Zero is written with two digits.
    EXPECT_EQ(runs[0].offsets, (std::vector<std::string>{"0x00", "0x400", "0x800"}));
    EXPECT_EQ(runs[0].indexes, (std::vector<std::string>{"0", "1", "2"}));
}

TEST(SubModuleRuns, NonBracketedChildWithAnotherStemClosesTheRun) {
    // A step of 0 has no effect for a list of one name. CTRL ends the run that CH[0] began and
    // CH[1] begins another, so two runs of one member remain, and neither is reported.
    auto items = Channels({"CH[0]"}, 0x100, 0);
    items.push_back(MakeGroup("CTRL", ItemList(MakeSlice(0x110, {R("A")}))));
    for (auto& item : Channels({"CH[1]"}, 0x120, 0)) items.push_back(std::move(item));
    Module module = MakeModule("M", std::move(items));
    EXPECT_TRUE(Module::setRepeatableInModules(*module.SubModules).empty());
}

// The first member's body stands for every member, so members whose body differs (another
// condition after merging, other registers, another layout) start a run of their own.
struct MemberCase {
    const char* name;
    // Receives one channel built by the test below, whose items are the CCR slice, the CNT slice
    // and the tree SUB, in that order. The callbacks address them by these positions.
    std::function<void(SubModule&)> change;
};

const MemberCase kDifferingMembers[] = {
    {"OtherCondition",
     [](SubModule& m) {
         std::get<std::unique_ptr<SubModuleContainer>>(m.Items[0])->sifCondition = "cpuis(\"A\")";
     }},
    {"OtherRegister",
     [](SubModule& m) {
         std::get<std::unique_ptr<SubModuleContainer>>(m.Items[0])->registers->Items[0].ShortName =
             "CCR2";
     }},
    {"OtherLayout",
     [](SubModule& m) { std::get<std::unique_ptr<SubModuleContainer>>(m.Items[1])->mOffset += 4; }},
    {"ExtraSlice",
     [](SubModule& m) {
         // Placed relative to the member's own first slice, so that the extra slice lies at the
         // same distance in both changed members, at 0x158 and 0x178. A fixed offset would make
         // the two differ from each other as well.
         const auto base = std::get<std::unique_ptr<SubModuleContainer>>(m.Items[0])->mOffset;
         m.Items.push_back(MakeSlice(base + 0x18, {R("X")}));
     }},
    {"OtherNestedName",
     [](SubModule& m) { std::get<std::unique_ptr<SubModule>>(m.Items[2])->setName("OTHER"); }},
};

// Named by what it is, not by its bytes, so that a failure reads the same in every build.
void PrintTo(const MemberCase& c, std::ostream* os) { *os << c.name; }

class DifferingRunMember : public testing::TestWithParam<MemberCase> {};

TEST_P(DifferingRunMember, StartsANewRun) {
    std::vector<SubModuleItem> items;
    // Four channels 0x20 apart would form a single run if nothing were changed, so a split can be
    // put down to the change alone.
    for (int i = 0; i < 4; ++i) {
        const std::uint64_t base = 0x100 + 0x20 * i;
        items.push_back(
            MakeGroup("CH[" + std::to_string(i) + "]",
                      ItemList(MakeSlice(base, {R("CCR")}), MakeSlice(base + 8, {R("CNT")}),
                               MakeGroup("SUB", ItemList(MakeSlice(base + 0x10, {R("X")}))))));
    }
    // The last two members get the same change. They differ from CH[0] and CH[1] but still match
    // each other, which is why two runs of two are expected and not one run followed by single
    // trees.
    GetParam().change(*std::get<std::unique_ptr<SubModule>>(items[2]));
    GetParam().change(*std::get<std::unique_ptr<SubModule>>(items[3]));
    Module module = MakeModule("M", std::move(items));
    const auto runs = Module::setRepeatableInModules(*module.SubModules);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].members.size(), 2u);
    EXPECT_EQ(runs[1].members.size(), 2u);  // CH[2] and CH[3], measured from CH[2]
    EXPECT_EQ(runs[1].offsets, (std::vector<std::string>{"0x00", "0x20"}));
}

INSTANTIATE_TEST_SUITE_P(Members, DifferingRunMember, testing::ValuesIn(kDifferingMembers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SubModuleRuns, RunsStopAt20000Members) {
    std::vector<std::string> names;
    for (int i = 0; i < 20001; ++i) names.push_back("CH[" + std::to_string(i) + "]");
    // Evenly spaced and alike, so the limit on the number of members is the only thing that can
    // end this run. It is the same limit that register repeats have.
    Module module = MakeModule("M", Channels(names, 0x0, 0x4));
    const auto runs = Module::setRepeatableInModules(*module.SubModules);
    ASSERT_EQ(runs.size(), 1u);  // the last member is alone and forms no run
    EXPECT_EQ(runs[0].members.size(), 20000u);
}

}  // namespace
}  // namespace korvane::test
