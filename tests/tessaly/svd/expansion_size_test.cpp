/*
 * Checks the count that decides, before a device is expanded, whether its arrays, derivations and
 * enumerated values would make it too large. A table of small devices runs through two
 * parameterized tests: one compares the predicted count and the error message, the other runs the
 * real stages and counts what they made. Past the limit the count stops at limit + 1, so cases
 * beyond 100 expect 101 whatever their true total. Two single tests cover the bytes of text and
 * values written as patterns.
 */
#include "svd/stages/expansion_size.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "svd/stages/stages.hpp"
#include "svd_builders.hpp"
#include "tessaly/svd_to_xml_converter_exception.hpp"

namespace tessaly {
namespace {

using test::Architecture;
using test::MakeArray;
using test::MakeCluster;
using test::MakeField;
using test::MakePeripheral;
using test::MakeRegister;
using test::Regs;
using test::WithFields;

// A register array with two fields: (1 + 2) units per element.
Register ArrayWithTwoFields(const std::string& name, std::uint32_t dim) {
    return WithFields(MakeArray(name, 0, dim, 4),
                      test::ListOf<Field>(MakeField("A", 3, 0), MakeField("B", 7, 4)));
}

// A register with `count` one-bit fields.
Register WithManyFields(Register reg, int count) {
    // Field i covers bit i alone, so the fields do not overlap. Each element then costs 1 + count
    // units.
    std::vector<Field> fields;
    for (int i = 0; i < count; ++i) fields.push_back(MakeField("F" + std::to_string(i), i, i));
    return WithFields(std::move(reg), std::move(fields));
}

// A field whose value block, named `block`, names `count` values.
Field WithValues(Field field, const std::string& block, int count) {
    // The values stay empty because only their number matters here; the block's name lets another
    // field derive from it.
    EnumeratedValues values;
    values.m_name(block);
    for (int i = 0; i < count; ++i) values.m_enumeratedValue->emplace_back();
    field.m_enumeratedValues->push_back(std::move(values));
    return field;
}

Register Derived(Register reg, const std::string& base) {
    reg.m_derivated(base);
    return reg;
}

std::vector<Peripheral> One(Peripheral peripheral) {
    return test::ListOf<Peripheral>(std::move(peripheral));
}

// One row of the table. The name becomes part of the test's name, so it must be unique.
struct Case {
    std::string name;
    // A function, not a list, so that each test builds a fresh device: the stages change theirs in
    // place, and copying registers would drop their fields.
    std::function<std::vector<Peripheral>()> peripherals;
    std::uint64_t units;
    std::string error;  // empty: within the limit of 100
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ExpansionSize : public testing::TestWithParam<Case> {};

TEST_P(ExpansionSize, IsCountedBeforeExpanding) {
    Architecture architecture(GetParam().peripherals());
    const device& top = *architecture.top.m_Top;
    EXPECT_EQ(ExpandedUnits(top, 100), GetParam().units);
    // Stays empty when nothing is thrown, which is what cases within the limit expect.
    std::string error;
    try {
        CheckExpansionSize(top, "chip.svd", {100});
    } catch (const SvdToXmlConverterException& e) {
        error = e.Message.value_or("");
    }
    EXPECT_EQ(error, GetParam().error);
}

// The count before the expansion is what the writers then walk: every copy, whatever made it.
TEST_P(ExpansionSize, IsWhatTheStagesMake) {
    // Expanding a refused device could be huge: one case asks for 4294967295 elements.
    if (!GetParam().error.empty()) GTEST_SKIP() << "refused before the stages run";
    Architecture architecture(GetParam().peripherals());
    // Arrays come before inheritance, so each element of a derived array takes over the fields of
    // its base.
    GenerateArrayRegister(architecture.top);
    InheritsComponents(architecture.top);
    EXPECT_EQ(WrittenUnits(*architecture.top.m_Top, 100), GetParam().units);
}

// Copies of long texts cost memory that no count of elements shows: they have a bound of their
// own.
TEST(ExpansionSize, TextsOfTheCopiesHaveTheirOwnLimit) {
    // Nine copies need 9 * 103 + 1 = 928 bytes and pass; ten need 1031 and exceed 1000. Both stay
    // far below 100 units, so only the text limit can refuse.
    for (const std::uint32_t dim : {9u, 10u}) {
        Register reg = MakeArray("R%s", 0, dim, 4);
        reg.m_p_description = std::string(100, 'd');
        Architecture architecture(One(MakePeripheral("P", Regs(std::move(reg)))));
        std::string error;
        try {
            CheckExpansionSize(*architecture.top.m_Top, "chip.svd", {100, 1000});
        } catch (const SvdToXmlConverterException& e) {
            error = e.Message.value_or("");
        }
        // One copy holds 3 + 100 bytes, the peripheral's name 1.
        EXPECT_EQ(error, dim == 9 ? ""
                                  : "ERROR: The SVD file 'chip.svd' is too large to expand: with "
                                    "register 'R%s' of peripheral 'P' (dim 10) the device would "
                                    "have more than 1000 bytes of names and descriptions.");
    }
}

// A value with don't-care digits stands for each value it matches.
TEST(ExpansionSize, ValuePatternsCountEachValue) {
    Field field = MakeField("MODE", 5, 0);
    EnumeratedValues values;
    // Six x digits match 2^6 = 64 values, so this one entry counts as 64: 1 + 1 + 64 = 66.
    values.m_enumeratedValue->emplace_back(std::string("ANY"), std::nullopt, "#1xxxxxx");
    field.m_enumeratedValues->push_back(std::move(values));
    Architecture architecture(One(MakePeripheral(
        "P", Regs(WithFields(MakeRegister("R", 0), test::ListOf<Field>(std::move(field)))))));
    // The register, the field and 64 of the pattern's values: the highest digit is pinned.
    EXPECT_EQ(ExpandedUnits(*architecture.top.m_Top, 100), 66u);
}

// The text between prefix and suffix names the element that crosses the limit; each refused case
// supplies it.
const std::string kPrefix = "ERROR: The SVD file 'chip.svd' is too large to expand: with ";
const std::string kSuffix = " the device would have more than 100 registers, fields and values.";

INSTANTIATE_TEST_SUITE_P(
    Devices, ExpansionSize,
    testing::Values(
        Case{"PlainRegisters", [] { return One(MakePeripheral("P", Regs(MakeRegister("R", 0)))); },
             1, ""},
        Case{"ArrayExactlyAtTheLimit",
             [] {
                 // 25 * (1 + 3) = 100: reaching the limit exactly is still allowed.
                 return One(
                     MakePeripheral("P", Regs(WithManyFields(MakeArray("R[%s]", 0, 25, 4), 3))));
             },
             100, ""},
        Case{"OneBeyondTheLimit",
             [] {
                 // The array fills the limit and the single register crosses it. With no array to
                 // blame, the message names the peripheral alone.
                 return One(
                     MakePeripheral("P", Regs(WithManyFields(MakeArray("R[%s]", 0, 25, 4), 3),
                                              MakeRegister("ONE_MORE", 0x100))));
             },
             101, kPrefix + "peripheral 'P'" + kSuffix},
        Case{"ArrayTimesFieldsBeyond",
             [] { return One(MakePeripheral("P", Regs(ArrayWithTwoFields("R[%s]", 34)))); }, 101,
             kPrefix + "register 'R[%s]' of peripheral 'P' (dim 34)" + kSuffix},
        Case{"FieldArrayBeyond",
             [] {
                 Field field = MakeField("F%s", 0, 0);
                 // 1 + 200 units. The message blames the field, which is the array that is too
                 // large, not its register.
                 field.m_i_dim = 200;
                 return One(MakePeripheral(
                     "P", Regs(WithFields(MakeRegister("R", 0), test::ListOf<Field>(field)))));
             },
             101, kPrefix + "field 'F%s' of register 'R' of peripheral 'P' (dim 200)" + kSuffix},
        // Once written as one register named R[%s]; now refused like any array too large.
        Case{
            "ArrayBeyondEveryLimit",
            [] { return One(MakePeripheral("P", Regs(ArrayWithTwoFields("R[%s]", 4294967295u)))); },
            101, kPrefix + "register 'R[%s]' of peripheral 'P' (dim 4294967295)" + kSuffix},
        Case{"DerivedArrayCountsItsBasesFields",
             [] {
                 // BASE costs 1 + 9 = 10 and its nine derived copies 9 * 10 = 90.
                 return One(MakePeripheral("P", Regs(WithManyFields(MakeRegister("BASE", 0), 9),
                                                     Derived(MakeArray("R%s", 4, 9, 4), "BASE"))));
             },
             100, ""},
        Case{"DerivedArrayBeyond",
             [] {
                 return One(MakePeripheral("P", Regs(WithManyFields(MakeRegister("BASE", 0), 9),
                                                     Derived(MakeArray("R%s", 4, 11, 4), "BASE"))));
             },
             101, kPrefix + "register 'R%s' of peripheral 'P' (dim 11)" + kSuffix},
        Case{"DerivedRegisterTakesItsBasesDim",
             [] {
                 // BASE%s takes 20 * 2 = 40. R%s has no dim of its own: counted once it would add
                 // 5 and pass, but with the base's 20 elements it adds at least 100.
                 return One(MakePeripheral(
                     "P", Regs(WithManyFields(MakeArray("BASE%s", 0, 20, 4), 1),
                               Derived(WithManyFields(MakeRegister("R%s", 0x100), 4), "BASE%s"))));
             },
             101, kPrefix + "register 'R%s' of peripheral 'P' (dim 20)" + kSuffix},
        Case{"ValuesCount",
             [] {
                 // 2 * (1 + 1 + 48) = 100. One value more costs two units, one per element, so the
                 // next case goes beyond.
                 Field field = WithValues(MakeField("MODE", 5, 0), "MODES", 48);
                 return One(MakePeripheral("P", Regs(WithFields(MakeArray("R[%s]", 0, 2, 4),
                                                                test::ListOf<Field>(field)))));
             },
             100, ""},
        Case{"ValuesBeyond",
             [] {
                 Field field = WithValues(MakeField("MODE", 5, 0), "MODES", 49);
                 return One(MakePeripheral("P", Regs(WithFields(MakeArray("R[%s]", 0, 2, 4),
                                                                test::ListOf<Field>(field)))));
             },
             101, kPrefix + "register 'R[%s]' of peripheral 'P' (dim 2)" + kSuffix},
        Case{"DerivedValuesCountTheirBlock",
             [] {
                 // B lists no values itself and counts the 23 of MODES: each element is 1 + 24 +
                 // 24 = 49, and two make 98. Leaving B's values out would give 52.
                 Field derived = MakeField("B", 7, 4);
                 EnumeratedValues reference;
                 reference.m_derivated(std::string("MODES"));
                 derived.m_enumeratedValues->push_back(std::move(reference));
                 return One(MakePeripheral(
                     "P", Regs(WithFields(
                              MakeArray("R[%s]", 0, 2, 4),
                              test::ListOf<Field>(WithValues(MakeField("A", 3, 0), "MODES", 23),
                                                  std::move(derived))))));
             },
             98, ""},
        Case{"PeripheralArrayCountsEveryElementInFull",
             [] {
                 // Each peripheral holds 5 * 3 = 15 units, so six fit with 90 and the seventh
                 // reaches 105. The message shows the name in upper case, hence U%S.
                 Peripheral array = MakePeripheral("U%s", Regs(ArrayWithTwoFields("R[%s]", 5)));
                 array.m_i_dim = 7;
                 return One(std::move(array));
             },
             101, kPrefix + "the array of peripheral 'U%S' (dim 7)" + kSuffix},
        Case{"NestedClustersMultiply",
             [] {
                 // The 10 * 10 registers alone would just fit, so the expected 101 relies on the
                 // clusters adding to the count. The message names the outer cluster, not the
                 // inner one.
                 Cluster inner = MakeCluster("IN[%s]", 0, Regs(MakeRegister("R", 0)), 10, 4);
                 Cluster outer = MakeCluster("OUT[%s]", 0, {}, 10, 64);
                 outer.m_cluster.push_back(std::move(inner));
                 return One(MakePeripheral("P", {}, test::ListOf<Cluster>(std::move(outer))));
             },
             101, kPrefix + "cluster 'OUT[%s]' of peripheral 'P' (dim 10)" + kSuffix},
        Case{"DerivedClusterArrayCountsItsBase",
             [] {
                 // BASE holds 10 units in its register and fields, so the ten derived elements,
                 // which have no registers of their own, add at least 100 more.
                 Cluster base =
                     MakeCluster("BASE", 0, Regs(WithManyFields(MakeRegister("R", 0), 9)));
                 Cluster derived = MakeCluster("C[%s]", 0x100, {}, 10, 0x40);
                 derived.m_derivated = "BASE";
                 return One(MakePeripheral(
                     "P", {}, test::ListOf<Cluster>(std::move(base), std::move(derived))));
             },
             101, kPrefix + "cluster 'C[%s]' of peripheral 'P' (dim 10)" + kSuffix},
        Case{"DerivedPeripheralsCountTheirBase",
             [] {
                 // BASE costs 20 * 3 = 60 and D0 takes that over for 120 in total, so the message
                 // already names D0 and not D1.
                 std::vector<Peripheral> list =
                     One(MakePeripheral("BASE", Regs(ArrayWithTwoFields("R[%s]", 20))));
                 for (int i = 0; i < 2; ++i) {
                     Peripheral derived;
                     derived.m_name("D" + std::to_string(i));
                     // The base is found although its name is written here in lower case.
                     derived.m_derivated(std::string("base"));
                     list.push_back(std::move(derived));
                 }
                 return list;
             },
             101, kPrefix + "peripheral 'D0'" + kSuffix}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
}  // namespace tessaly
