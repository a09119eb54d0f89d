/*
 * Pins down the exact text written for register blocks: group lines, sif conditions, repeats, the
 * order and wrapping of fields, and the messages for registers that cannot be written. A table
 * entry builds a list of slices, adjusts the settings and is rendered at depth 4, and the result
 * must match character for character. Tests after the table cover merged variants, sort order, the
 * member limit of a repeat and exceptions. The last three call the column calculation directly and
 * render nothing. Because whole strings are compared, a change of spacing in the writer shows up
 * in many of these tests at once.
 */
#include <gtest/gtest.h>

#include <functional>

#include "korvane/exception.hpp"
#include "korvane/render/body/body_builder.hpp"
#include "support/expect_message.hpp"

namespace korvane::test {
namespace {

using Settings = QuarlinXMLCompilationSettings;

const std::string kA = "cpuis(\"A\")";
const std::string kB = "cpuis(\"B\")";
// The order A before B matters: this is also the canonical form the writer is expected to print,
// whatever order a slice names the devices in.
const std::string kAB = kA + "||" + kB;

// One field over bits 31 to 0 prints as a single hexmask line, which is what lets Reg predict the
// whole register from its name and address.
Register R(const std::string& name) {
    return MakeRegister(name, std::nullopt, {MakeField("V", 31, 0)});
}

// The three lines of register `name` at `indent`, with a plain or a given address; `name` may
// carry the register line's description after a comma. A repeated register without long name
// gets "$1" as its description, since both its names end without digits.
std::string Reg(const std::string& indent, const std::string& address, const std::string& name,
                const std::string& keyword = "group") {
    // The line command sits four spaces deeper than the group command and the field eight. A comma
    // is added just when the name has none: REG0 becomes "REG0,", while "CH[$1],$1" already
    // carries its description and stays as it is.
    return indent + keyword + ".long " + address + "++0x03\n" + indent + "    line.long 0x00 \"" +
           name + (name.find(',') == std::string::npos ? "," : "") + "\"\n" + indent +
           "        hexmask.long 0x00 0.--31. 1. \"V,\"\n";
}

struct BlockCase {
    const char* name;
    std::function<std::vector<SubModuleItem>()> items;
    // Called without a test for emptiness, so an entry that changes no setting still needs a
    // callable; Defaults fills that place.
    std::function<void(Settings&)> configure;
    // The condition that already holds around the module when it is written. A slice opens a sif
    // block of its own only if its condition leaves out some device named here.
    std::string moduleCondition;
    std::string per;
};

void Defaults(Settings&) {}
void Repeats(Settings& s) { s.useRepeatCommands = true; }

// One slice per register at steps of 4 bytes, so that neighbours qualify for a repeat.
// Numbered(17) runs from REG0 at 0x0 to REG16 at 0x40.
std::vector<SubModuleItem> Numbered(int count, const std::string& stem = "REG") {
    std::vector<SubModuleItem> items;
    for (int i = 0; i < count; ++i) {
        items.push_back(MakeSlice(0x4 * i, {R(stem + std::to_string(i))}));
    }
    return items;
}

// Two forms of repeat are expected below. Names that end in a plain number spell out their number
// texts and offsets in lists, and names with a bracketed index use increments. The list form stops
// at sixteen members in the entry with seventeen registers, so REG16 follows the repeat as an
// ordinary register at 0x40.
const BlockCase kBlockCases[] = {
    {"SliceWithoutRegistersWritesNothing",
     [] {
         // One slice is left as its constructor makes it and the other is built from an empty
         // register list. Neither may leave a group line, a blank line or anything else behind.
         auto slice = std::make_unique<SubModuleContainer>();
         return ItemList(SubModuleItem(std::move(slice)), MakeSlice(0x4, {}));
     },
     Defaults, "", ""},
    {"SameAccessNeedsNoBlankLine",
     [] { return ItemList(MakeSlice(0x0, {R("A")}), MakeSlice(0x4, {R("B")})); }, Defaults, "",
     Reg("    ", "0x00", "A") + Reg("    ", "0x04", "B")},
    {"AccessChangeWritesOneBareBlankLine",
     [] {
         // Three accesses in a row mean two changes, hence two blank lines, and the keyword
         // follows the access: group, rgroup, wgroup.
         return ItemList(MakeSlice(0x0, {R("A")}), MakeSlice(0x4, {R("B")}, Access::AccessReadOnly),
                         MakeSlice(0x8, {R("C")}, Access::AccessWriteOnly));
     },
     Defaults, "",
     Reg("    ", "0x00", "A") + "\n" + Reg("    ", "0x04", "B", "rgroup") + "\n" +
         Reg("    ", "0x08", "C", "wgroup")},
    {"ConditionsOpenAndCloseSifBlocks",
     [] {
         // A and B carry the same condition and share one sif block. C has another, so the first
         // block must close before the next opens, and D has none, so it returns to the outer
         // depth after the last endif.
         return ItemList(MakeSlice(0x0, {R("A")}, Access::AccessReadWrite, kA),
                         MakeSlice(0x4, {R("B")}, Access::AccessReadWrite, kA),
                         MakeSlice(0x8, {R("C")}, Access::AccessReadWrite, kB),
                         MakeSlice(0xC, {R("D")}));
     },
     Defaults, "",
     "    sif " + kA + "\n" + Reg("        ", "0x00", "A") + Reg("        ", "0x04", "B") +
         "    endif\n    sif " + kB + "\n" + Reg("        ", "0x08", "C") + "    endif\n" +
         Reg("    ", "0x0C", "D")},
    {"BlankLineComesAfterEndifAndBeforeSif",
     [] {
         // Condition and access change at the same point here, which fixes the order of the
         // separators: endif of the old block, blank line, sif of the new one.
         return ItemList(MakeSlice(0x0, {R("A")}, Access::AccessReadWrite, kA),
                         MakeSlice(0x4, {R("B")}, Access::AccessReadOnly, kB));
     },
     Defaults, "",
     "    sif " + kA + "\n" + Reg("        ", "0x00", "A") + "    endif\n\n    sif " + kB + "\n" +
         Reg("        ", "0x04", "B", "rgroup") + "    endif\n"},
    {"ConditionOfTheWholeModuleOpensNoSif",
     [] {
         // Both slices hold for exactly the devices the module is limited to, so a sif around them
         // would hide nothing and the registers stay at depth 4.
         return ItemList(MakeSlice(0x0, {R("A")}, Access::AccessReadWrite, kAB),
                         MakeSlice(0x4, {R("B")}, Access::AccessReadWrite, kAB));
     },
     Defaults, kAB, Reg("    ", "0x00", "A") + Reg("    ", "0x04", "B")},
    {"ConditionCoveringTheModuleConditionOpensNoSif",
     [] { return ItemList(MakeSlice(0x0, {R("A")}, Access::AccessReadWrite, kAB)); }, Defaults, kA,
     Reg("    ", "0x00", "A")},
    // A variant of only some of the module's devices must stay hidden on the others, although
    // its condition is a part of the module's condition text.
    {"ConditionNarrowerThanTheModuleConditionOpensSif",
     [] {
         return ItemList(MakeSlice(0x0, {R("A")}, Access::AccessReadWrite, kA),
                         MakeSlice(0x4, {R("B")}, Access::AccessReadWrite, kB));
     },
     Defaults, kAB,
     "    sif " + kA + "\n" + Reg("        ", "0x00", "A") + "    endif\n    sif " + kB + "\n" +
         Reg("        ", "0x04", "B") + "    endif\n"},
    {"ConditionIsCanonical",
     [] {
         // The condition names B, A and B again. Sorting and dropping the duplicate gives A||B, so
         // variants that list the same devices differently end up with one text.
         return ItemList(
             MakeSlice(0x0, {R("A")}, Access::AccessReadWrite, kB + "||" + kA + "||" + kB));
     },
     Defaults, "", "    sif " + kAB + "\n" + Reg("        ", "0x00", "A") + "    endif\n"},
    {"HiddenSliceWritesNoFields",
     [] {
         // Going from read-write to hidden is an access change like the others, so the blank line
         // appears here too. The field V of register H must be absent from the hgroup block.
         return ItemList(MakeSlice(0x0, {R("A")}), MakeSlice(0x4, {R("H")}, Access::AccessHidden));
     },
     Defaults, "",
     Reg("    ", "0x00", "A") +
         "\n    hgroup.long 0x04++0x03\n        hide.long 0x00 \"H,\"\n            in\n"
         "            newline\n"},
    {"SeventeenRegistersRepeatSixteenTimes", [] { return Numbered(17); }, Repeats, "",
     "    repeat 16. (strings \"0\" \"1\" \"2\" \"3\" \"4\" \"5\" \"6\" \"7\" \"8\" \"9\" \"10\" "
     "\"11\" \"12\" \"13\" \"14\" \"15\" )(list 0x0 0x4 0x8 0xC 0x10 0x14 0x18 0x1C 0x20 0x24 "
     "0x28 0x2C 0x30 0x34 0x38 0x3C )\n" +
         Reg("        ", "($2+0x00)", "REG$1") + "    repeat.end\n" + Reg("    ", "0x40", "REG16")},
    {"LongNameWithOtherDigitsIsKept",
     [] {
         // The number at the end of the short name turns into $1. The long name is the same for
         // both registers and ends without digits, so it is written unchanged for both members.
         return ItemList(
             MakeSlice(0x0, {MakeRegister("REG0", "Register zero", {MakeField("V", 31, 0)})}),
             MakeSlice(0x4, {MakeRegister("REG1", "Register zero", {MakeField("V", 31, 0)})}));
     },
     Repeats, "",
     "    repeat 2. (strings \"0\" \"1\" )(list 0x0 0x4 )\n        group.long ($2+0x00)++0x03\n"
     "            line.long 0x00 \"REG$1,Register zero\"\n"
     "                hexmask.long 0x00 0.--31. 1. \"V,\"\n    repeat.end\n"},
    {"DifferentFieldsEndTheRepeat",
     [] {
         // The names and offsets would allow a repeat, but the field is V in one register and W in
         // the other. A repeat writes one body for its members, so REG1 would show the wrong field
         // name.
         return ItemList(
             MakeSlice(0x0, {R("REG0")}),
             MakeSlice(0x4, {MakeRegister("REG1", std::nullopt, {MakeField("W", 31, 0)})}));
     },
     Repeats, "",
     Reg("    ", "0x00", "REG0") + "    group.long 0x04++0x03\n        line.long 0x00 \"REG1,\"\n"
                                   "            hexmask.long 0x00 0.--31. 1. \"W,\"\n"},
    // A repeat shows every member on every variant, so members must share the condition.
    {"DifferentConditionsEndTheRepeat",
     [] {
         // REG2 continues both the numbering and the 4-byte step, so the condition alone keeps it
         // out. The repeat of REG0 and REG1 stands inside their sif block, which is why it is
         // indented by eight spaces.
         return ItemList(MakeSlice(0x0, {R("REG0")}, Access::AccessReadWrite, kA),
                         MakeSlice(0x4, {R("REG1")}, Access::AccessReadWrite, kA),
                         MakeSlice(0x8, {R("REG2")}, Access::AccessReadWrite, kB));
     },
     Repeats, "",
     "    sif " + kA + "\n        repeat 2. (strings \"0\" \"1\" )(list 0x0 0x4 )\n" +
         Reg("            ", "($2+0x00)", "REG$1") + "        repeat.end\n    endif\n    sif " +
         kB + "\n" + Reg("        ", "0x08", "REG2") + "    endif\n"},
    {"IncrementRepeatNeedsEvenSteps",
     [] {
         // The increment form knows a single step. From 0x0 to 0x10 the step is 0x10, from 0x10 to
         // 0x30 it is 0x20, so CH[2] falls out and is written alone at its own address.
         return ItemList(MakeSlice(0x0, {R("CH[0]")}), MakeSlice(0x10, {R("CH[1]")}),
                         MakeSlice(0x30, {R("CH[2]")}));
     },
     Repeats, "",
     "    repeat 2. (increment 0 1) (increment 0 0x10)\n" +
         Reg("        ", "($2+0x00)", "CH[$1],$1") + "    repeat.end\n" +
         Reg("    ", "0x30", "CH[2]")},
    {"StringsRepeatTakesAnyAscendingOffsets",
     [] {
         // The same offsets as in the entry before, but here each one is spelled out in the list,
         // so the uneven step does no harm and the three registers stay in one repeat.
         return ItemList(MakeSlice(0x0, {R("REG0")}), MakeSlice(0x10, {R("REG1")}),
                         MakeSlice(0x30, {R("REG2")}));
     },
     Repeats, "",
     "    repeat 3. (strings \"0\" \"1\" \"2\" )(list 0x0 0x10 0x30 )\n" +
         Reg("        ", "($2+0x00)", "REG$1") + "    repeat.end\n"},
    {"RegisterOffsetFoldsIntoTheRepeatAddress",
     [] {
         // Slice offset 0x100 and register offset 0x8 join to form the fixed part 0x108, and the
         // list holds the distances from the first slice, 0x00 and 0x10. The members thus land on
         // 0x108 and 0x118.
         return ItemList(
             MakeSlice(0x100,
                       {MakeRegister("REG0", std::nullopt, {MakeField("V", 31, 0)}, 4, 0x8)}),
             MakeSlice(0x110,
                       {MakeRegister("REG1", std::nullopt, {MakeField("V", 31, 0)}, 4, 0x8)}));
     },
     Repeats, "",
     "    repeat 2. (strings \"0\" \"1\" )(list 0x00 0x10 )\n" +
         Reg("        ", "($2+0x108)", "REG$1") + "    repeat.end\n"},
};

// Named by what it is, not by its bytes, so that a failure reads the same in every build.
void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

class RegisterBlock : public testing::TestWithParam<BlockCase> {};

TEST_P(RegisterBlock, WritesTheExpectedText) {
    const BlockCase& c = GetParam();
    Settings settings;
    c.configure(settings);
    Module module = MakeModule("M", c.items());
    // Depth 4 accounts for the four spaces in front of the outermost lines of the expected texts.
    EXPECT_EQ(Render(module, settings, 4, c.moduleCondition).per, c.per);
}

INSTANTIATE_TEST_SUITE_P(Blocks, RegisterBlock, testing::ValuesIn(kBlockCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two merged variants hold CTRL at 0x4; variant B has one more field.
Module MergedControl() {
    // The fields are listed from high to low bits, the order in which the default settings write
    // them. FAST at bit 4 lies between the two shared fields, so the extra field has to be worked
    // in and cannot just be appended.
    auto fields = [](bool withExtra) {
        std::vector<Field> list;
        list.push_back(MakeField("EN", 0, 0, "Enable"));
        if (withExtra) list.push_back(MakeField("FAST", 4, 4, "Fast mode"));
        list.push_back(MakeField("DATA", 15, 8, "Data"));
        return list;
    };
    // Equal offset, access, name and description make the two slices candidates for one shared
    // register; the condition and the field FAST are what sets them apart.
    return MakeModule("M", ItemList(MakeSlice(0x4, {MakeRegister("CTRL", "Control", fields(false))},
                                              Access::AccessReadWrite, kA),
                                    MakeSlice(0x4, {MakeRegister("CTRL", "Control", fields(true))},
                                              Access::AccessReadWrite, kB)));
}

TEST(RegisterBlock, MergedVariantsWithOneDifferingFieldShareTheirRegister) {
    Settings settings;
    // Sharing depends on this: with one field per row, a sif block can enclose the row of FAST
    // alone. With the default column count the same module is written as two registers, as
    // MergedVariantsWithMoreColumnsStaySeparate expects.
    settings.setColumnsCountInRow(1);
    Module module = MergedControl();
    // The outer sif names both variants and the inner one just B. The newline that follows FAST
    // stands inside the inner block, so that on A, where FAST is hidden, no row break is left
    // over.
    EXPECT_EQ(Render(module, settings, 4).per,
              "    sif " + kAB +
                  "\n"
                  "        group.long 0x04++0x03\n"
                  "            line.long 0x00 \"CTRL,Control\"\n"
                  "                hexmask.long.byte 0x00 8.--15. 1. \"DATA,Data\"\n"
                  "                newline\n"
                  "                sif " +
                  kB +
                  "\n"
                  "                    bitfld.long 0x00 4. \"FAST,Fast mode\" \"0,1\"\n"
                  "                    newline\n"
                  "                endif\n"
                  "                bitfld.long 0x00 0. \"EN,Enable\" \"0,1\"\n"
                  "    endif\n");
}

// A variant that merging left unmarked holds its fields everywhere its register is: they stand
// in no block of their own, wherever they come in the field order, never in an empty "sif ".
TEST(RegisterBlock, FieldsOfAnUnmarkedVariantStandInNoBlock) {
    // The two extra fields cover two positions: TOP comes before the first shared field and FAST
    // between two shared ones.
    auto control = [](bool withExtra) {
        std::vector<Field> list;
        if (withExtra) list.push_back(MakeField("TOP", 31, 31, "Top"));
        list.push_back(MakeField("DATA", 15, 8, "Data"));
        if (withExtra) list.push_back(MakeField("FAST", 4, 4, "Fast mode"));
        list.push_back(MakeField("EN", 0, 0, "Enable"));
        return MakeRegister("CTRL", "Control", list);
    };
    Settings settings;
    settings.setColumnsCountInRow(1);
    // The first slice is marked with kA, the same condition that is handed to Render for the whole
    // module. The register therefore opens no sif of its own, and a sif anywhere in the result
    // could only come from a field.
    Module module =
        MakeModule("M", ItemList(MakeSlice(0x4, {control(false)}, Access::AccessReadWrite, kA),
                                 MakeSlice(0x4, {control(true)}, Access::AccessReadWrite, "")));
    const std::string per = Render(module, settings, 4, kA).per;
    // Checked ahead of the full text so that an empty condition is reported as such. Being an
    // EXPECT, it lets the full comparison run as well.
    EXPECT_EQ(per.find("sif \n"), std::string::npos) << per;
    EXPECT_EQ(per,
              "    group.long 0x04++0x03\n"
              "        line.long 0x00 \"CTRL,Control\"\n"
              "            bitfld.long 0x00 31. \"TOP,Top\" \"0,1\"\n"
              "            newline\n"
              "            hexmask.long.byte 0x00 8.--15. 1. \"DATA,Data\"\n"
              "            newline\n"
              "            bitfld.long 0x00 4. \"FAST,Fast mode\" \"0,1\"\n"
              "            bitfld.long 0x00 0. \"EN,Enable\" \"0,1\"\n");
}

TEST(RegisterBlock, MergedVariantsWithMoreColumnsStaySeparate) {
    Settings settings;
    Module module = MergedControl();
    const std::string per = Render(module, settings, 4).per;
    // Without the one-column setting both variants are written in full, one after the other under
    // their own conditions. DATA and EN therefore appear twice, and FAST needs no sif inside the
    // register.
    EXPECT_EQ(per, "    sif " + kA +
                       "\n"
                       "        group.long 0x04++0x03\n"
                       "            line.long 0x00 \"CTRL,Control\"\n"
                       "                hexmask.long.byte 0x00 8.--15. 1. \"DATA,Data\"\n"
                       "                bitfld.long 0x00 0. \"EN,Enable\" \"0,1\"\n"
                       "    endif\n"
                       "    sif " +
                       kB +
                       "\n"
                       "        group.long 0x04++0x03\n"
                       "            line.long 0x00 \"CTRL,Control\"\n"
                       "                hexmask.long.byte 0x00 8.--15. 1. \"DATA,Data\"\n"
                       "                bitfld.long 0x00 4. \"FAST,Fast mode\" \"0,1\"\n"
                       "                bitfld.long 0x00 0. \"EN,Enable\" \"0,1\"\n"
                       "    endif\n");
}

TEST(RegisterBlock, AscendingSortPutsLowBitsFirstAndKeepsTies) {
    Settings settings;
    settings.sortModeDescending = false;
    std::vector<Field> fields;
    // HI comes first although it has the highest bits, so the input order cannot pass for a sorted
    // one. T1 and T2 share bit 4, and T1 stays in front only if the sort is stable.
    fields.push_back(MakeField("HI", 9, 8, "High"));
    fields.push_back(MakeField("LO", 0, 0, "Low"));
    fields.push_back(MakeField("T1", 4, 4, "Tie one"));
    fields.push_back(MakeField("T2", 4, 4, "Tie two"));
    Module module = MakeModule("M", ItemList(MakeSlice(0x0, {MakeRegister("R", "Reg", fields)})));
    EXPECT_EQ(Render(module, settings, 0).per,
              "group.long 0x00++0x03\n"
              "    line.long 0x00 \"R,Reg\"\n"
              "        bitfld.long 0x00 0. \"LO,Low\" \"0,1\"\n"
              "        bitfld.long 0x00 4. \"T1,Tie one\" \"0,1\"\n"
              "        bitfld.long 0x00 4. \"T2,Tie two\" \"0,1\"\n"
              "        newline\n"
              "        bitfld.long 0x00 8.--9. \"HI,High\" \"0,1,2,3\"\n");
}

TEST(RegisterBlock, NoRegisterRepeatInsideASubModuleRepeat) {
    Settings settings;
    settings.useRepeatCommands = true;
    std::vector<SubModuleItem> items;
    for (int i = 0; i < 2; ++i) {
        // REG0 and REG1 lie 4 bytes apart and would form a repeat by themselves. Inside the
        // repeated tree, however, $1 already stands for the channel index and $2 for the channel's
        // distance, so the registers are written one by one.
        items.push_back(MakeGroup("CH[" + std::to_string(i) + "]",
                                  ItemList(MakeSlice(0x100 + 0x20 * i, {R("REG0")}),
                                           MakeSlice(0x104 + 0x20 * i, {R("REG1")}))));
    }
    Module module = MakeModule("M", std::move(items));
    EXPECT_EQ(Render(module, settings, 4).per,
              "    repeat 2. (increment 0 1)(increment  0 0x20)\n        tree \"CH[$1]\"\n" +
                  Reg("            ", "($2+0x100)", "REG0") +
                  Reg("            ", "($2+0x104)", "REG1") + "        tree.end\n    repeat.end\n");
}

TEST(RegisterBlock, IncrementRepeatStopsAt20000Members) {
    Settings settings;
    settings.useRepeatCommands = true;
    std::vector<SubModuleItem> items;
    // One member more than a repeat may hold. The surplus one is CH[20000] at 4 * 20000 = 80000 =
    // 0x13880, and being alone it is written as an ordinary register.
    for (int i = 0; i < 20001; ++i) {
        items.push_back(MakeSlice(0x4 * i, {R("CH[" + std::to_string(i) + "]")}));
    }
    Module module = MakeModule("M", std::move(items));
    EXPECT_EQ(Render(module, settings, 0).per, "repeat 20000. (increment 0 1) (increment 0 0x4)\n" +
                                                   Reg("    ", "($2+0x00)", "CH[$1],$1") +
                                                   "repeat.end\n" +
                                                   Reg("", "0x13880", "CH[20000]"));
}

TEST(RegisterBlock, UnsupportedSizeNamesModuleAndRegister) {
    Settings settings;
    Module module = MakeModule(
        "UART",
        ItemList(MakeSlice(0x0, {MakeRegister("DR", std::nullopt, {MakeField("V", 7, 0)}, 5)},
                           Access::AccessReadWrite, kA)));
    // The module writes straight into a stream owned by the test, because the text has to be
    // examined after the exception. A value returned by Render would be lost with the throw.
    std::ostringstream per;
    EXPECT_THROW_MSG(module.CompileAndWrite(settings, &per, nullptr, "", 4), QuarlinXMLException,
                     "Unsupported register size.\nRegister 'DR' of module 'UART' has size 5.");
    EXPECT_EQ(per.str(), "    sif " + kA + "\n");  // what came before the register stays
}

TEST(RegisterBlock, FieldErrorsNameModuleAndRegister) {
    Settings settings;
    Module module = MakeModule(
        "UART",
        ItemList(MakeSlice(0x0, {MakeRegister("DR", std::nullopt, {MakeField("V", 2, 5)})})));
    EXPECT_THROW_MSG(Render(module, settings), QuarlinXMLException,
                     "Field 'V' has upper range value smaller than lower range value\n"
                     "Register 'DR' of module 'UART'.");
}

TEST(RegisterBlock, AutomaticColumnCountIsNeverZero) {
    std::vector<Field> fields;
    // A name of 200 characters is wider than a whole line, so no column fits. The result must
    // still be 1, since a row has to take at least one field.
    fields.push_back(MakeField(std::string(200, 'F'), 0, 0, "Wide"));
    Module module = MakeModule("M", ItemList(MakeSlice(0x0, {MakeRegister("R", "Reg", fields)})));
    // The block borrows its pointers from the module, which keeps ownership and has to outlive the
    // calls below.
    std::vector<SubModuleContainer*> block{
        std::get<std::unique_ptr<SubModuleContainer>>(module.SubModules->Items[0]).get()};
    EXPECT_EQ(Module::setMaximumNumberOfColumnsInRowForThisModule(block, 4), 1);
}

TEST(RegisterBlock, AutomaticColumnCountStopsWhereTheBudgetEnds) {
    // Each field needs 2 (values) + 40 (name) + 4 columns; 12 + 2 are taken by size and name.
    std::vector<Field> fields;
    // Five fields are more than fit in a row at the depths used, so the result is decided by the
    // width and not by running out of fields.
    for (int i = 0; i < 5; ++i) {
        Field field = MakeField(std::string(40, 'A' + i), i, i);
        // Set by hand, so that the sums rest on a known width and not on the value texts of the
        // field.
        field.mValuesMaxWidth = 2;
        fields.push_back(field);
    }
    Module module = MakeModule("M", ItemList(MakeSlice(0x0, {MakeRegister("R", "Reg", fields)})));
    std::vector<SubModuleContainer*> block{
        std::get<std::unique_ptr<SubModuleContainer>>(module.SubModules->Items[0]).get()};
    // Depth 4 leaves 180 - 4 = 176 characters. A fourth column would bring the row to 14 + 4 * 46
    // = 198.
    EXPECT_EQ(Module::setMaximumNumberOfColumnsInRowForThisModule(block, 4), 3);   // 14+3*46 = 152
    // With 140 characters left, the 152 of three columns are too many, while two columns take 14 +
    // 2 * 46 = 106.
    EXPECT_EQ(Module::setMaximumNumberOfColumnsInRowForThisModule(block, 40), 2);  // budget 140
}

// Lines may be 180 characters wide, counted from the block's depth. Three columns of this block
// take 14 + 3 * 46 = 152 characters: they fit at depth 28 exactly, with one to spare at depth
// 27, and overflow by one at depth 29.
TEST(RegisterBlock, AutomaticColumnCountAtTheEdgeOfTheLineWidth) {
    std::vector<Field> fields;
    for (int i = 0; i < 5; ++i) {
        Field field = MakeField(std::string(40, 'A' + i), i, i);
        field.mValuesMaxWidth = 2;
        fields.push_back(field);
    }
    Module module = MakeModule("M", ItemList(MakeSlice(0x0, {MakeRegister("R", "Reg", fields)})));
    std::vector<SubModuleContainer*> block{
        std::get<std::unique_ptr<SubModuleContainer>>(module.SubModules->Items[0]).get()};
    // The three depths leave 153, 152 and 151 characters for the 152 that three columns need. The
    // middle one tells "at most" from "less than".
    const struct {
        std::int32_t deep;
        std::int32_t columns;
    } cases[] = {{27, 3}, {28, 3}, {29, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(Module::setMaximumNumberOfColumnsInRowForThisModule(block, c.deep), c.columns)
            << "depth " << c.deep;
    }
}

}  // namespace
}  // namespace korvane::test
