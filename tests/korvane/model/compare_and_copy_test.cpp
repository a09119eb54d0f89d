/*
 * Checks how the model's types are compared, ordered and copied. Entry, MakeField and MakeRegister
 * build items from the inside out, and most tests then change a copy and compare it with the
 * original. CompareWith decides equality and is often called both ways, since a one-sided search
 * for matches could give different answers. CompareTo only orders, so two items it ranks as equal
 * can still be different. The copy tests separate what must be duplicated from what must stay
 * shared.
 */
#include <gtest/gtest.h>

#include "korvane/module.hpp"
#include "korvane/sub_system.hpp"

namespace korvane {
namespace {

FieldValuesEntry Entry(std::uint32_t value, std::string description) {
    FieldValuesEntry entry;
    entry.mValue = value;
    entry.setDescription(std::move(description));
    return entry;
}

// The range is written upper bit first, so "7:4" sets the upper bit to 7 and the lower to 4.
// `Values` is present even when no entries are given, which is not the same as an absent list.
Field MakeField(const std::string& name, const std::string& range,
                std::vector<FieldValuesEntry> entries) {
    Field field;
    field.ShortName = name;
    field.setRange(range);
    field.setMAccess("Normal");
    field.setMRGAccess("Other");
    field.Values = FieldValues{std::move(entries)};
    return field;
}

// The size is fixed at 4 and `Fields` is present even when empty, so a test that needs it absent
// has to reset it.
Register MakeRegister(const std::string& name, std::uint64_t offset, std::vector<Field> fields) {
    Register reg;
    reg.ShortName = name;
    reg.mOffset = offset;
    reg.mSize = 4;
    reg.Fields = RegisterFields{std::move(fields)};
    return reg;
}

TEST(CompareWith, FieldsIgnoreTheOrderOfTheirValues) {
    const Field a = MakeField("F", "1:0", {Entry(0, "off"), Entry(1, "on")});
    const Field b = MakeField("F", "1:0", {Entry(1, "on"), Entry(0, "off")});
    EXPECT_TRUE(a.CompareWith(b));
    EXPECT_TRUE(b.CompareWith(a));
}

TEST(CompareWith, FieldDifferencesThatCount) {
    const Field base = MakeField("F", "1:0", {Entry(0, "off"), Entry(1, "on")});
    struct Case {
        std::string what;
        std::function<void(Field&)> change;
    };
    // Each row changes one thing. " Normal" differs from "Normal" by a blank alone, so the access
    // is compared as text. The entry added by "entry count" repeats an existing one, so every
    // entry still finds a match and only the number, 3 against 2, tells the lists apart.
    const Case cases[] = {
        {"name", [](Field& f) { f.ShortName = "G"; }},
        {"absent name", [](Field& f) { f.ShortName.reset(); }},
        {"long name", [](Field& f) { f.setLongName("x"); }},
        {"upper bit", [](Field& f) { f.mUpperRange = 2; }},
        {"lower bit", [](Field& f) { f.mLowerRange = 1; }},
        {"access text only", [](Field& f) { f.setMAccess(" Normal"); }},
        {"rg access", [](Field& f) { f.setMRGAccess("Read_Only"); }},
        {"modified write", [](Field& f) { f.setMModifiedWriteValues("oneToClear"); }},
        {"value description", [](Field& f) { f.Values->Items[0].setDescription("OFF"); }},
        {"entry count", [](Field& f) { f.Values->Items.push_back(Entry(0, "off")); }},
        {"values absent", [](Field& f) { f.Values.reset(); }},
    };
    for (const Case& c : cases) {
        // Starts from a fresh copy each time, so the changes do not add up and each row is judged
        // alone.
        Field changed = base;
        c.change(changed);
        EXPECT_FALSE(base.CompareWith(changed)) << c.what;
        EXPECT_FALSE(changed.CompareWith(base)) << c.what;
    }
    Field noValues = base;
    noValues.Values.reset();
    // Two absent lists count as equal, while an absent one against a filled one does not, as the
    // last row shows.
    EXPECT_TRUE(noValues.CompareWith(noValues));
}

TEST(CompareWith, EqualSizedValueListsMustCoverEachOther) {
    // Every entry of a has a match in b, but not the other way round.
    const Field a = MakeField("F", "1:0", {Entry(0, "off"), Entry(0, "off")});
    const Field b = MakeField("F", "1:0", {Entry(0, "off"), Entry(1, "on")});
    // Both lists have two entries, so the count cannot tell them apart. Searching from a alone
    // would find (0, "off") twice and call them equal; (1, "on") is missed only when searching
    // from b.
    EXPECT_FALSE(a.CompareWith(b));
    EXPECT_FALSE(b.CompareWith(a));
}

TEST(CompareWith, RegistersIgnoreFieldOrderButNotOffsets) {
    const Field f1 = MakeField("A", "0:0", {});
    const Field f2 = MakeField("B", "1:1", {});
    const Register a = MakeRegister("R", 4, {f1, f2});
    EXPECT_TRUE(a.CompareWith(MakeRegister("R", 4, {f2, f1})));
    EXPECT_FALSE(a.CompareWith(MakeRegister("R", 8, {f1, f2})));
    // One field against two: the register with fewer fields is not taken as equal just because its
    // field is found in the other.
    EXPECT_FALSE(a.CompareWith(MakeRegister("R", 4, {f1})));
    Register noFields = a;
    noFields.Fields.reset();
    EXPECT_FALSE(a.CompareWith(noFields));
    Register longName = a;
    longName.setLongName("x");
    EXPECT_FALSE(a.CompareWith(longName));
}

TEST(CompareWith, SlicesCompareRegistersInOrderAndIgnoreNameOffsetAndSize) {
    const Register r1 = MakeRegister("R1", 0, {});
    const Register r2 = MakeRegister("R2", 4, {});
    SubModuleContainer a;
    a.mAccess = SubModuleContainer::AccessType::AccessReadWrite;
    a.registers = Registers{{r1, r2}};
    SubModuleContainer same = a;
    // These four members must have no influence, including the condition, which the test's name
    // does not mention. Slices with equal registers count as equal wherever they lie.
    same.Name = "other";
    same.mOffset = 0x100;
    same.mSize = 99;
    same.sifCondition = "cpuis(\"X\")";
    EXPECT_TRUE(a.CompareWith(same));
    // Unlike fields in a register, registers in a slice are compared position by position, so
    // swapping them makes a difference.
    SubModuleContainer swapped = a;
    swapped.registers = Registers{{r2, r1}};
    EXPECT_FALSE(a.CompareWith(swapped));
    SubModuleContainer otherAccess = a;
    otherAccess.mAccess = SubModuleContainer::AccessType::AccessReadOnly;
    EXPECT_FALSE(a.CompareWith(otherAccess));
    // A slice without a register list and one with an empty list count as equal.
    SubModuleContainer absent, empty;
    empty.registers.emplace();
    EXPECT_TRUE(absent.CompareWith(empty));
}

TEST(CompareTo, OrdersByUpperBitAndByValue) {
    const Field low = MakeField("A", "3:0", {});
    const Field high = MakeField("B", "7:4", {});
    const Field sameUpper = MakeField("C", "7:7", {});
    EXPECT_EQ(low.CompareTo(high), -1);
    EXPECT_EQ(high.CompareTo(low), 1);
    // Both have upper bit 7, and the lower bits 4 and 7 play no part, so the order treats them as
    // equal although their names and ranges differ.
    EXPECT_EQ(high.CompareTo(sameUpper), 0);
    // The values must be compared as unsigned numbers. Subtracting in 32 bits would give 1 -
    // 4294967295 = 2, which has the wrong sign, and read as signed the larger value would be -1.
    EXPECT_EQ(Entry(1, "").CompareTo(Entry(4294967295u, "")), -1);
    EXPECT_EQ(Entry(5, "a").CompareTo(Entry(5, "b")), 0);
}

TEST(Copy, ModuleCopiesAreDeepAndKeepItemKinds) {
    Module original;
    original.id = "xml1";
    original.ShortName = "UART";
    original.SubModules.emplace();
    original.SubModules->setName("top");
    auto slice = std::make_unique<SubModuleContainer>();
    slice->sifCondition = "c";
    slice->sifElements = 2;
    slice->registers = Registers{{MakeRegister("R", 0, {MakeField("F", "0:0", {Entry(1, "x")})})}};
    // The items are held by unique_ptr, which cannot be copied, so copying a module has to create
    // a new object of the right kind for each item.
    original.SubModules->Items.emplace_back(std::move(slice));
    original.SubModules->Items.emplace_back(std::make_unique<SubModule>());

    Module copy = original;
    auto& copiedSlice = *std::get<std::unique_ptr<SubModuleContainer>>(copy.SubModules->Items[0]);
    // Writes at the deepest level of the copy. If any level in between were shared, the original's
    // value would change from 1 to 9.
    copiedSlice.registers->Items[0].Fields->Items[0].Values->Items[0].mValue = 9;
    const auto& originalSlice =
        *std::get<std::unique_ptr<SubModuleContainer>>(original.SubModules->Items[0]);
    EXPECT_EQ(originalSlice.registers->Items[0].Fields->Items[0].Values->Items[0].mValue, 1u);
    EXPECT_EQ(copiedSlice.sifCondition, "c");
    EXPECT_EQ(copiedSlice.sifElements, 2);
    EXPECT_EQ(copy.SubModules->Name(), "top");
    // The second item must still be a SubModule, so the copy keeps both the order and the kind of
    // the items.
    EXPECT_TRUE(std::holds_alternative<std::unique_ptr<SubModule>>(copy.SubModules->Items[1]));
    EXPECT_EQ(copy.id, "xml1");
}

TEST(Copy, FieldCopiesCompiledValuesAndInstancesKeepTheirModule) {
    Field field = MakeField("F", "1:0", {});
    field.mValuesCompiled = std::vector<std::string>{"a", "b"};
    field.mValuesMaxWidth = 3;
    const Field copy = field;
    EXPECT_EQ(copy.mValuesCompiled, field.mValuesCompiled);
    EXPECT_EQ(copy.mValuesMaxWidth, 3);
    EXPECT_EQ(copy.mAccess(), "Normal");

    const Module module;
    SubSystemContainer instance;
    // The instance only points to the module and does not own it. A copy must point to the same
    // object, and the module has to outlive both.
    instance.corresponding_module = &module;
    instance.setShortName("U");
    const SubSystemContainer instanceCopy = instance;
    EXPECT_EQ(instanceCopy.corresponding_module, &module);
    EXPECT_EQ(instanceCopy.ShortName(), "U");
}

}  // namespace
}  // namespace korvane
