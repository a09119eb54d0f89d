#include <gtest/gtest.h>

#include <stdexcept>

#include "svd/stages/stages.hpp"
#include "svd_builders.hpp"

namespace tessaly {
namespace {

using test::Architecture;
using test::Layout;
using test::MakeArray;
using test::MakeCluster;
using test::MakeField;
using test::MakePeripheral;
using test::MakeRegister;
using test::WithFields;
using Placed = std::vector<std::pair<std::string, std::uint32_t>>;

// The stage rewrites the list in place, so the result is moved out of the peripheral before arch
// goes away. Warnings are lost with arch; a test that needs them has to build its own.
std::vector<Register> ExpandRegisters(std::vector<Register> registers) {
    Architecture arch({MakePeripheral("P", std::move(registers))});
    GenerateArrayRegister(arch.top);
    return std::move(arch.Get(0).m_registers->m_register);
}

TEST(RegisterArrays, NamesAndOffsets) {
    struct Case {
        std::string_view what;
        Register reg;
        Placed want;
    };
    Register listed = MakeArray("DATA%s", 0, 3, 4);
    // The blanks after the commas must not end up in the names: the second element is DATAB at 1 *
    // 4 = 4.
    listed.m_dimIndex = "A, B, C";
    Register ranged = MakeArray("DATA%s", 0, 4, 4);
    // Both bounds count, so 3-6 gives the four texts that dim 4 needs, and the last element is
    // DATA6 at 3 * 4 = 12.
    ranged.m_dimIndex = "3-6";
    Case cases[] = {
        {"placeholder",
         MakeArray("CH%s_CR", 0x10, 3, 4),
         {{"CH0_CR", 0x10}, {"CH1_CR", 0x14}, {"CH2_CR", 0x18}}},
        {"list", std::move(listed), {{"DATAA", 0}, {"DATAB", 4}, {"DATAC", 8}}},
        {"range", std::move(ranged), {{"DATA3", 0}, {"DATA4", 4}, {"DATA5", 8}, {"DATA6", 12}}},
        {"brackets", MakeArray("ADC[%s]", 0x20, 2, 8), {{"ADC[0]", 0x20}, {"ADC[1]", 0x28}}},
        {"no placeholder", MakeArray("CTRL", 0, 2, 4), {{"CTRL0", 0}, {"CTRL1", 4}}},
        {"plain", MakeRegister("SR", 0x30), {{"SR", 0x30}}},
    };
    // A name without a placeholder gets the index at its end, so CTRL becomes CTRL0 and CTRL1,
    // while a register without a dim passes through unchanged.
    for (Case& c : cases) {
        std::vector<Register> regs;
        regs.push_back(std::move(c.reg));
        EXPECT_EQ(Layout(ExpandRegisters(std::move(regs))), c.want) << c.what;
    }
}

TEST(RegisterArrays, ElementsShareTheFieldsBlockAndKeepSizeAndAccess) {
    Register reg = WithFields(MakeArray("CH%s_CR", 0x10, 3, 4, 16), {MakeField("EN", 0, 0)});
    reg.m_access("read-only");
    // The display name has a placeholder of its own, which must be filled along with the one in
    // the name: element 2 reads Ch2.
    reg.m_displayName(std::string("Ch%s"));
    reg.m_derivated(std::string("BASE"));
    std::vector<Register> regs;
    regs.push_back(std::move(reg));
    const auto out = ExpandRegisters(std::move(regs));
    ASSERT_EQ(out.size(), 3u);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // All elements are expected to hold the same fields block as element 0, so a later change
        // made through one element reaches the others.
        EXPECT_EQ(out[i].m_fields, out[0].m_fields);
        EXPECT_EQ(out[i].m_i_size, 16u);
        EXPECT_EQ(out[i].m_e_access, Register::AccessType::ReadOnly);
        EXPECT_EQ(out[i].m_displayName(), "Ch" + std::to_string(i));
        // BASE names no array of the list, so every element derives from it as it is.
        EXPECT_EQ(out[i].m_derivated(), "BASE");
    }
}

// Mend: each element keeps the whole description, the index in place of the placeholder.
TEST(RegisterArrays, DescriptionKeepsItsWholeTextMended) {
    struct Case {
        std::string description;
        std::vector<std::string> want;
    };
    // A description without a placeholder stays as it is for every element, unlike a register
    // name, which would get the index at its end.
    const Case cases[] = {
        {"Channel %s control register",
         {"Channel 0 control register", "Channel 1 control register"}},
        {"Control register", {"Control register", "Control register"}},
        {"%s", {"0", "1"}},
    };
    for (const Case& c : cases) {
        Register reg = MakeArray("CH%s", 0, 2, 4);
        reg.m_description(c.description);
        std::vector<Register> regs;
        regs.push_back(std::move(reg));
        const auto out = ExpandRegisters(std::move(regs));
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[0].m_description(), c.want[0]);
        EXPECT_EQ(out[1].m_description(), c.want[1]);
    }
}

TEST(RegisterArrays, DerivedArrayTakesTheBaseDimWhereItGivesNone) {
    Register base = MakeArray("A%s", 0, 2, 4);
    Register derived = MakeRegister("B%s", 0x10, 32);
    // The base is named by its unexpanded name, placeholder included, so the link has to be
    // resolved before A%s turns into A0 and A1. The derived register then takes dim 2 and
    // increment 4 but keeps its own offset, which puts B1 at 0x10 + 4 = 0x14.
    derived.m_derivated(std::string("A%s"));
    std::vector<Register> regs;
    regs.push_back(std::move(base));
    regs.push_back(std::move(derived));
    EXPECT_EQ(Layout(ExpandRegisters(std::move(regs))),
              (Placed{{"A0", 0}, {"A1", 4}, {"B0", 0x10}, {"B1", 0x14}}));
}

// A chain hands the base's dim down also when the derived registers stand first.
TEST(RegisterArrays, DerivedChainTakesTheDimWhateverTheOrder) {
    // C%s gets its dim from B%s, which has none until it has taken it from A%s, so a single pass
    // in list order would not be enough. The output still follows the input order, with the
    // elements of C first.
    Register last = MakeRegister("C%s", 0x20, 32);
    last.m_derivated(std::string("B%s"));
    Register middle = MakeRegister("B%s", 0x10, 32);
    middle.m_derivated(std::string("A%s"));
    std::vector<Register> regs;
    regs.push_back(std::move(last));
    regs.push_back(std::move(middle));
    regs.push_back(MakeArray("A%s", 0, 2, 4));
    EXPECT_EQ(
        Layout(ExpandRegisters(std::move(regs))),
        (Placed{{"C0", 0x20}, {"C1", 0x24}, {"B0", 0x10}, {"B1", 0x14}, {"A0", 0}, {"A1", 4}}));
}

// Mend: a register array derived from a plain register keeps its own dim instead of
// collapsing into one register named with its placeholder.
TEST(RegisterArrays, DerivedArrayKeepsItsOwnDimMended) {
    // The base offers no dim here, so taking over its values must not overwrite the 4 given here;
    // the last element lies at 0x10 + 3 * 4 = 0x1C.
    Register derived = MakeArray("R%s", 0x10, 4, 4);
    derived.m_derivated(std::string("PLAIN"));
    std::vector<Register> regs;
    regs.push_back(MakeRegister("PLAIN", 0, 32));
    regs.push_back(std::move(derived));
    EXPECT_EQ(Layout(ExpandRegisters(std::move(regs))),
              (Placed{{"PLAIN", 0}, {"R0", 0x10}, {"R1", 0x14}, {"R2", 0x18}, {"R3", 0x1C}}));
}

TEST(FieldArrays, PositionsNamesAndDescriptions) {
    struct Case {
        std::string_view what;
        std::uint32_t width;
        // For fields the increment counts bits, not bytes. With width 2 and increment 2, element 3
        // starts at bit 3 * 2 = 6 and covers [7:6].
        std::uint32_t increment;
        std::optional<std::string> dimIndex;
        std::vector<std::string> names;
        std::vector<std::string> ranges;
        // The index is added to a description without a placeholder, in two forms: a running
        // number follows directly, as in Enable0, while a text from dimIndex follows after a
        // blank, as in Enable A.
        std::vector<std::string> descriptions;
    };
    const Case cases[] = {
        {"width 1",
         1,
         1,
         std::nullopt,
         {"EN0", "EN1", "EN2", "EN3"},
         {"[0:0]", "[1:1]", "[2:2]", "[3:3]"},
         {"Enable0", "Enable1", "Enable2", "Enable3"}},
        {"width 2",
         2,
         2,
         std::nullopt,
         {"EN0", "EN1", "EN2", "EN3"},
         {"[1:0]", "[3:2]", "[5:4]", "[7:6]"},
         {"Enable0", "Enable1", "Enable2", "Enable3"}},
        {"listed",
         1,
         1,
         "A,B,C,D",
         {"ENA", "ENB", "ENC", "END"},
         {"[0:0]", "[1:1]", "[2:2]", "[3:3]"},
         {"Enable A", "Enable B", "Enable C", "Enable D"}},
    };
    for (const Case& c : cases) {
        Field field;
        field.m_name(std::string("EN%s"));
        field.m_description(std::string("Enable"));
        field.m_i_dim = 4;
        field.m_i_dimIncrement = c.increment;
        field.m_i_bitOffset = 0;
        field.m_i_bitWidth = c.width;
        field.m_dimIndex = c.dimIndex;
        std::vector<Register> regs;
        // The register gets a copy of the field, so the original stays available for the
        // comparison of the enumerated values below.
        regs.push_back(WithFields(MakeRegister("R", 0), {field}));
        const auto out = ExpandRegisters(std::move(regs));
        const auto& fields = out[0].m_fields->m_field;
        ASSERT_EQ(fields.size(), 4u) << c.what;
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(fields[i].m_name(), c.names[i]) << c.what;
            EXPECT_EQ(fields[i].m_bitRange(), c.ranges[i]) << c.what;
            EXPECT_EQ(fields[i].m_description(), c.descriptions[i]) << c.what;
            // An element must no longer look like an array, or a later look at its dim would take
            // it for one.
            EXPECT_EQ(fields[i].m_i_dim, 0u) << c.what;
            EXPECT_EQ(fields[i].m_enumeratedValues, field.m_enumeratedValues) << c.what;
        }
    }
}

// Mend: elements of a read-only or one-to-clear field array keep those kinds.
TEST(FieldArrays, ElementsKeepTheirAccessKindsMended) {
    Field field = MakeField("F%s", 0, 0);
    field.m_i_dim = 2;
    field.m_i_dimIncrement = 1;
    // Access and write behaviour are set as SVD texts but checked below through the enum members,
    // so the test covers the parsed values that the elements carry.
    field.m_access("read-only");
    field.m_modifiedWriteValues("oneToClear");
    std::vector<Register> regs;
    regs.push_back(WithFields(MakeRegister("R", 0), {field}));
    const auto out = ExpandRegisters(std::move(regs));
    for (const Field& element : out[0].m_fields->m_field) {
        EXPECT_EQ(element.m_e_access, Field::AccessType::R);
        EXPECT_EQ(element.m_e_modifiedWriteValues, Field::ModifiedWriteValuesType::OneToClear);
        EXPECT_FALSE(element.m_p_derivated);
    }
}

// A cluster tree reduced to names, register offsets and nested clusters. The defaulted comparison
// goes down through all levels and is sensitive to order, so the expected trees must list the
// elements in the order of the output.
struct ClusterLayout {
    std::string name;
    Placed registers;
    std::vector<ClusterLayout> nested;
    bool operator==(const ClusterLayout&) const = default;
};

std::vector<ClusterLayout> Shape(const std::vector<Cluster>& clusters) {
    std::vector<ClusterLayout> shape;
    for (const Cluster& cluster : clusters) {
        shape.push_back({cluster.m_name.value_or("<none>"), Layout(cluster.m_register),
                         Shape(cluster.m_cluster)});
    }
    return shape;
}

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages. Offsets come
// out in decimal, so 0x100 is shown as 256.
void PrintTo(const ClusterLayout& layout, std::ostream* out) {
    *out << layout.name << "{";
    for (const auto& [name, offset] : layout.registers) *out << name << "@" << offset << " ";
    for (const auto& nested : layout.nested) PrintTo(nested, out);
    *out << "}";
}

// Cluster counterpart of ExpandRegisters: the peripheral gets no registers of its own, and the
// warnings are dropped here as well.
std::vector<Cluster> ExpandClusters(std::vector<Cluster> clusters) {
    Architecture arch({MakePeripheral("P", {}, std::move(clusters))});
    GenerateArrayRegister(arch.top);
    return std::move(arch.Get(0).m_registers->m_cluster);
}

TEST(ClusterExpansion, Cases) {
    struct Case {
        std::string_view what;
        std::vector<Cluster> clusters;
        std::vector<ClusterLayout> want;
    };
    std::vector<Case> cases;
    {
        std::vector<Cluster> c;
        // Register offsets come out relative to the peripheral, not to the cluster: SR of the
        // second element lies at 0x100 + 1 * 0x20 + 4 = 0x124.
        c.push_back(
            MakeCluster("CH%s", 0x100, {MakeRegister("CR", 0), MakeRegister("SR", 4)}, 2, 0x20));
        cases.push_back({"array with placeholder",
                         std::move(c),
                         {{"CH0", {{"CR", 0x100}, {"SR", 0x104}}, {}},
                          {"CH1", {{"CR", 0x120}, {"SR", 0x124}}, {}}}});
    }
    {
        std::vector<Cluster> c;
        // Without a placeholder, a cluster name gets a blank before the index, as in CH 0, where a
        // register name gets none, as in CTRL0.
        c.push_back(MakeCluster("CH", 0, {MakeRegister("CR", 0)}, 2, 0x10));
        cases.push_back({"array without placeholder",
                         std::move(c),
                         {{"CH 0", {{"CR", 0}}, {}}, {"CH 1", {{"CR", 0x10}}, {}}}});
    }
    {
        std::vector<Cluster> c;
        // A plain cluster that is not nested comes out with one unnamed nested cluster, even when
        // it has nothing to put there. Its register moves to 0x40 + 4 = 0x44.
        c.push_back(MakeCluster("PLAIN", 0x40, {MakeRegister("R", 4)}));
        cases.push_back(
            {"plain cluster", std::move(c), {{"PLAIN", {{"R", 0x44}}, {{"<none>", {}, {}}}}}});
    }
    {
        // The unnamed cluster inside a plain one collects all nested elements. IN1 holds X at 0x40
        // + 0x8 + 0x10 + 4 = 0x5C.
        Cluster outer = MakeCluster("OUT", 0x40, {MakeRegister("R", 0)});
        outer.m_cluster.push_back(MakeCluster("IN%s", 0x8, {MakeRegister("X", 4)}, 2, 0x10));
        // A nested array without a placeholder repeats its name unchanged, so the two elements
        // called SAME differ only in their offsets, 0xC0 and 0xC4. At the top level the index
        // would have been added.
        outer.m_cluster.push_back(MakeCluster("SAME", 0x80, {MakeRegister("Y", 0)}, 2, 4));
        std::vector<Cluster> c;
        c.push_back(std::move(outer));
        cases.push_back({"plain cluster with nested arrays",
                         std::move(c),
                         {{"OUT",
                           {{"R", 0x40}},
                           {{"<none>",
                             {},
                             {{"IN0", {{"X", 0x4C}}, {}},
                              {"IN1", {{"X", 0x5C}}, {}},
                              {"SAME", {{"Y", 0xC0}}, {}},
                              {"SAME", {{"Y", 0xC4}}, {}}}}}}}});
    }
    {
        // Elements of a cluster array hold their nested clusters directly, without the unnamed one
        // in between. SUB is repeated in each element, with X at 0x100 + 0x10 + 4 = 0x114 and then
        // 0x100 higher.
        Cluster outer = MakeCluster("CH%s", 0x100, {}, 2, 0x100);
        outer.m_cluster.push_back(MakeCluster("SUB", 0x10, {MakeRegister("X", 4)}));
        std::vector<Cluster> c;
        c.push_back(std::move(outer));
        cases.push_back({"array with nested cluster",
                         std::move(c),
                         {{"CH0", {}, {{"SUB", {{"X", 0x114}}, {}}}},
                          {"CH1", {}, {{"SUB", {{"X", 0x214}}, {}}}}}});
    }
    for (Case& c : cases) EXPECT_EQ(Shape(ExpandClusters(std::move(c.clusters))), c.want) << c.what;
}

// Mend: a third level of nesting is kept, offsets are summed along the whole path, and
// register arrays are expanded at every depth (the Part dropped the third level and left
// "R%s" as one register).
TEST(ClusterExpansion, ThreeLevelsWithRegisterArrayMended) {
    // The innermost offsets add up all levels: R0 in L3_0 of L1_0 lies at 0x100 + 0x20 + 0x8 + 0x2
    // = 0x12A. R1 in L3_1 adds 4 and 1 to that and gives 0x12F, and the whole tree repeats 0x1000
    // higher under L1_1.
    Cluster level3 = MakeCluster("L3_%s", 0x8, {MakeArray("R%s", 0x2, 2, 1, 8)}, 2, 0x4);
    Cluster level2 = MakeCluster("L2", 0x20, {MakeArray("Q%s", 0, 2, 4)});
    level2.m_cluster.push_back(std::move(level3));
    Cluster level1 = MakeCluster("L1_%s", 0x100, {}, 2, 0x1000);
    level1.m_cluster.push_back(std::move(level2));
    std::vector<Cluster> clusters;
    clusters.push_back(std::move(level1));
    const std::vector<ClusterLayout> want{
        {"L1_0",
         {},
         {{"L2",
           {{"Q0", 0x120}, {"Q1", 0x124}},
           {{"L3_0", {{"R0", 0x12A}, {"R1", 0x12B}}, {}},
            {"L3_1", {{"R0", 0x12E}, {"R1", 0x12F}}, {}}}}}},
        {"L1_1",
         {},
         {{"L2",
           {{"Q0", 0x1120}, {"Q1", 0x1124}},
           {{"L3_0", {{"R0", 0x112A}, {"R1", 0x112B}}, {}},
            {"L3_1", {{"R0", 0x112E}, {"R1", 0x112F}}, {}}}}}},
    };
    EXPECT_EQ(Shape(ExpandClusters(std::move(clusters))), want);
}

TEST(ClusterExpansion, CopiesShareFieldsAndKeepDimIndex) {
    Register reg = WithFields(MakeArray("R%s", 0, 2, 4), {MakeField("F", 0, 0)});
    reg.m_dimIndex = "X,Y";
    // Kept before the register is moved away, so that the block found in the expanded cluster can
    // be compared with the one that went in.
    const auto fields = reg.m_fields;
    std::vector<Register> regs;
    regs.push_back(std::move(reg));
    std::vector<Cluster> clusters;
    clusters.push_back(MakeCluster("C%s", 0, std::move(regs), 2, 0x10));
    const auto out = ExpandClusters(std::move(clusters));
    // The cluster element gives the base 0x10, and the register array inside it still uses its own
    // index texts X and Y instead of running numbers.
    EXPECT_EQ(Layout(out[1].m_register), (Placed{{"RX", 0x10}, {"RY", 0x14}}));
    EXPECT_EQ(out[1].m_register[0].m_fields, fields);
}

TEST(ClusterExpansion, ForcedAccessNamesTheExpandedCluster) {
    std::vector<Cluster> clusters;
    clusters.push_back(MakeCluster("CH%s", 0, {MakeRegister("CR", 0)}, 2, 0x10));
    Architecture arch({MakePeripheral("P", {}, std::move(clusters))});
    // The entry names the register, the cluster and the access to force, and it must be in the
    // settings before the stage runs. It matches CR in CH0 although it is written in lower case.
    // Because it names the expanded cluster and not CH%s, the register in CH1 keeps its unknown
    // access.
    arch.settings.special_element_list.emplace_back("cr", "ch0", "hidden");
    GenerateArrayRegister(arch.top);
    const auto& out = arch.Get(0).m_registers->m_cluster;
    EXPECT_EQ(out[0].m_register[0].m_e_access, Register::AccessType::Hidden);
    EXPECT_EQ(out[1].m_register[0].m_e_access, Register::AccessType::Unknown);
}

// Mend: an array that cannot be expanded stays one register, with a warning that names
// peripheral, register and reason; every other array of the device expands.
TEST(ArrayExpansion, AnArrayThatCannotExpandStaysAsItIsMended) {
    struct Case {
        std::string_view what;
        Register bad;
        std::string warning;
    };
    Register tooFew = MakeArray("BAD%s", 0x10, 3, 4);
    tooFew.m_dimIndex = "A,B";
    Register badRange = MakeArray("BAD%s", 0x10, 2, 4);
    badRange.m_dimIndex = "A-9";
    Case cases[] = {
        {"too few index texts", std::move(tooFew),
         "Warning (Peripheral: 'FAILING', Register: 'BAD%s'): dimIndex 'A,B' of 'BAD%s' gives 2 "
         "index texts for dim 3; the register is written as it is"},
        {"range of a letter and a number", std::move(badRange),
         "Warning (Peripheral: 'FAILING', Register: 'BAD%s'): dimIndex range 'A-9' of 'BAD%s' has "
         "a bound that is not a number; the register is written as it is"},
        {"dim 0", MakeArray("BAD%s", 0x10, 0, 4),
         "Warning (Peripheral: 'FAILING', Register: 'BAD%s'): The name holds a placeholder but "
         "dim is 0; the register is written as it is"},
        {"oversized dim", MakeArray("BAD%s", 0x10, 0xFFFFFFFF, 4),
         "Warning (Peripheral: 'FAILING', Register: 'BAD%s'): Expanding 'BAD%s' exceeds 4000000 "
         "array elements; the register is written as it is"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        Architecture arch({MakePeripheral("FIRST", {MakeArray("A%s", 0, 2, 4)}),
                           MakePeripheral("FAILING", {MakeArray("B%s", 0, 2, 4)}),
                           MakePeripheral("LAST", {MakeArray("C%s", 0, 2, 4)})});
        arch.Get(1).m_registers->m_register.push_back(std::move(c.bad));
        arch.Get(1).m_registers->m_register.push_back(MakeArray("D%s", 0x20, 2, 4));
        GenerateArrayRegister(arch.top);
        EXPECT_EQ(arch.messages, korvane::MessageQueue{c.warning});
        EXPECT_EQ(Layout(arch.Get(0).m_registers->m_register), (Placed{{"A0", 0}, {"A1", 4}}));
        EXPECT_EQ(Layout(arch.Get(1).m_registers->m_register),
                  (Placed{{"B0", 0}, {"B1", 4}, {"BAD%s", 0x10}, {"D0", 0x20}, {"D1", 0x24}}));
        EXPECT_EQ(Layout(arch.Get(2).m_registers->m_register), (Placed{{"C0", 0}, {"C1", 4}}));
    }
}

// Mend: a field array or a cluster array that cannot be expanded stays one element as well.
TEST(ArrayExpansion, FieldAndClusterArraysThatCannotExpandStayAsTheyAreMended) {
    Field bad = MakeField("BAD%s", 0, 0);
    bad.m_i_dim = 3;
    bad.m_i_dimIncrement = 1;
    bad.m_dimIndex = "X,Y";
    // A good array follows the bad one in the same register, so the test sees whether the stage
    // goes on with the remaining fields.
    Field good = MakeField("EN%s", 4, 4);
    good.m_i_dim = 2;
    good.m_i_dimIncrement = 1;
    Cluster badCluster = MakeCluster("CH%s", 0x100, {MakeRegister("CR", 0)}, 3, 0x10);
    badCluster.m_dimIndex = "A,B";
    std::vector<Cluster> clusters;
    clusters.push_back(std::move(badCluster));
    clusters.push_back(MakeCluster("K%s", 0x200, {MakeRegister("KR", 0)}, 2, 0x10));
    std::vector<Field> fields;
    fields.push_back(std::move(bad));
    fields.push_back(std::move(good));
    Architecture arch(
        {MakePeripheral("P", test::Regs(WithFields(MakeRegister("R", 0), std::move(fields))),
                        std::move(clusters))});
    GenerateArrayRegister(arch.top);
    // The order counts in this comparison: the warning for the field comes before the one for the
    // cluster.
    EXPECT_EQ(arch.messages,
              (korvane::MessageQueue{
                  "Warning (Peripheral: 'P', Register: 'R', Field: 'BAD%s'): dimIndex 'X,Y' of "
                  "'BAD%s' gives 2 index texts for dim 3; the field is written as it is",
                  "Warning (Peripheral: 'P', Cluster: 'CH%s'): dimIndex 'A,B' of 'CH%s' gives 2 "
                  "index texts for dim 3; the cluster is kept as one cluster"}));
    std::vector<std::string> names;
    for (const Field& field : arch.Get(0).m_registers->m_register[0].m_fields->m_field) {
        names.push_back(field.m_name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"BAD%s", "EN0", "EN1"}));
    const auto& out = arch.Get(0).m_registers->m_cluster;
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].m_name, "CH%s");
    // A refused cluster still has its own offset added to its registers, as a plain cluster does:
    // CR moves from 0 to 0x100.
    EXPECT_EQ(Layout(out[0].m_register), (Placed{{"CR", 0x100}}));
    EXPECT_EQ(Layout(out[1].m_register), (Placed{{"KR", 0x200}}));
    EXPECT_EQ(Layout(out[2].m_register), (Placed{{"KR", 0x210}}));
}

// Mend: a peripheral array becomes one peripheral per element at base + i * dimIncrement, all
// sharing the array's registers; one that cannot be expanded stays as it is, with a warning.
TEST(ArrayExpansion, PeripheralArraysMended) {
    // The peripheral array holds a register array of its own, so two kinds of expansion meet in
    // one device.
    Peripheral timers = MakePeripheral("TIM%s", {MakeArray("CCR%s", 0x10, 2, 4)});
    timers.m_i_dim = 2;
    timers.m_i_dimIncrement = 0x400;
    timers.m_i_baseaddr = 0x40000000;
    timers.m_description(std::string("Timer %s"));
    Peripheral ports = MakePeripheral("PORT%s", {MakeRegister("OUT", 4)});
    ports.m_i_dim = 3;
    ports.m_i_dimIncrement = 0x100;
    ports.m_dimIndex = "A,B";
    Architecture arch({std::move(timers), std::move(ports)});
    GenerateArrayRegister(arch.top);
    // The peripheral's name comes back in upper case, placeholder included, so the expected
    // warning and the name checked at the end read PORT%S although the test built it as PORT%s.
    EXPECT_EQ(arch.messages,
              (korvane::MessageQueue{"Warning (Peripheral: 'PORT%S'): dimIndex 'A,B' of 'PORT%S' "
                                     "gives 2 index texts for dim 3; the peripheral is written as "
                                     "it is"}));
    const auto& out = arch.top.m_Top->m_peripherals->m_peripheral;
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].m_name(), "TIM0");
    EXPECT_EQ(out[1].m_name(), "TIM1");
    EXPECT_EQ(out[0].m_i_baseaddr, 0x40000000u);
    EXPECT_EQ(out[1].m_i_baseaddr, 0x40000400u);
    EXPECT_EQ(out[1].m_description(), "Timer 1");
    // Since both timers hold one registers block, the array inside it must be expanded only once;
    // a second pass for TIM1 would work on elements that are already expanded.
    EXPECT_EQ(out[0].m_registers, out[1].m_registers);
    // Register offsets stay relative to their peripheral: only the base address moves by 0x400,
    // and CCR1 is at 0x14 in both timers.
    EXPECT_EQ(Layout(out[1].m_registers->m_register), (Placed{{"CCR0", 0x10}, {"CCR1", 0x14}}));
    EXPECT_EQ(out[2].m_name(), "PORT%S");
}

}  // namespace
}  // namespace tessaly
