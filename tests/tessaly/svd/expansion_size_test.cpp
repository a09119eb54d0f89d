/*
 * Checks the count that is taken of a device's registers and fields before its arrays are
 * expanded, and the error raised when that count passes a limit. Each case builds a small device,
 * and one test body compares both the count and the error text with a limit of 100. Counts beyond
 * the limit are reported as 101, whatever their real size, so the large cases all expect the same
 * number and differ in the element that the error names.
 */
#include "svd/stages/expansion_size.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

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
    // Offset 0 and an increment of 4 bytes do not affect the count; only dim and the two fields
    // do. With dim 33 this makes 33 * 3 = 99 units.
    return WithFields(MakeArray(name, 0, dim, 4),
                      test::ListOf<Field>(MakeField("A", 3, 0), MakeField("B", 7, 4)));
}

struct Case {
    std::string name;
    // Called inside the test body, so each case builds its own peripherals when it runs.
    std::function<std::vector<Peripheral>()> peripherals;
    // Never above 101 here, since the count is capped at one more than the limit.
    std::uint64_t units;
    std::string error;  // empty: within the limit of 100
};

// GoogleTest finds this overload by the type of the parameter. Without it, a failing case would be
// printed as raw bytes instead of its name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ExpansionSize : public testing::TestWithParam<Case> {};

TEST_P(ExpansionSize, IsCountedBeforeExpanding) {
    Architecture architecture(GetParam().peripherals());
    const device& top = *architecture.top.m_Top;
    EXPECT_EQ(ExpandedUnits(top, 100), GetParam().units);
    // Stays empty when nothing is thrown, which is what the cases within the limit expect.
    std::string error;
    try {
        CheckExpansionSize(top, "chip.svd", 100);
    } catch (const SvdToXmlConverterException& e) {
        error = e.Message.value_or("");
    }
    EXPECT_EQ(error, GetParam().error);
}

// The text between prefix and suffix names the element at which the count passes the limit,
// together with its parents and, for an array, its dim.
const std::string kPrefix = "ERROR: The SVD file 'chip.svd' is too large to expand: with ";
const std::string kSuffix = " the device would have more than 100 registers and fields.";

INSTANTIATE_TEST_SUITE_P(
    Devices, ExpansionSize,
    testing::Values(
        Case{"PlainRegisters",
             [] {
                 return test::ListOf<Peripheral>(MakePeripheral("P", Regs(MakeRegister("R", 0))));
             },
             1, ""},
        Case{"ArrayAtTheLimit",
             [] {
                 return test::ListOf<Peripheral>(
                     MakePeripheral("P", Regs(ArrayWithTwoFields("R[%s]", 33)), {}));
             },
             99, ""},
        Case{"ArrayTimesFieldsBeyond",
             [] {
                 // 34 * 3 = 102 is the first multiple of 3 beyond 100, and it is reported as 101.
                 return test::ListOf<Peripheral>(
                     MakePeripheral("P", Regs(ArrayWithTwoFields("R[%s]", 34))));
             },
             101, kPrefix + "register 'R[%s]' of peripheral 'P' (dim 34)" + kSuffix},
        Case{"FieldArrayBeyond",
             [] {
                 Field field = MakeField("F%s", 0, 0);
                 // 200 fields in a single register pass the limit by themselves, so the error
                 // names the field and not the register around it.
                 field.m_i_dim = 200;
                 return test::ListOf<Peripheral>(MakePeripheral(
                     "P", Regs(WithFields(MakeRegister("R", 0), test::ListOf<Field>(field)))));
             },
             101, kPrefix + "field 'F%s' of register 'R' of peripheral 'P' (dim 200)" + kSuffix},
        // The expansion writes such an array as it is, with a warning of its own.
        Case{"ArrayBeyondTheExpansionsOwnLimitCountsOnce",
             [] {
                 // The body of 3 units is counted once. Multiplied by this dim it would be
                 // refused.
                 return test::ListOf<Peripheral>(
                     MakePeripheral("P", Regs(ArrayWithTwoFields("R[%s]", 4294967295u))));
             },
             3, ""},
        Case{"PeripheralArrayCountsOneBodyAndEachElement",
             [] {
                 Peripheral array = MakePeripheral("U%s", Regs(ArrayWithTwoFields("R[%s]", 1)));
                 // The 200 elements alone pass the limit, even with the body of 3 units counted a
                 // single time. The error shows 'U%S' because peripheral names are put in upper
                 // case, placeholder included.
                 array.m_i_dim = 200;
                 return test::ListOf<Peripheral>(std::move(array));
             },
             101, kPrefix + "the array of peripheral 'U%S' (dim 200)" + kSuffix},
        Case{"NestedClustersMultiply",
             [] {
                 // One register times 10 times 10 is exactly 100, which would still be allowed.
                 // The expected 101 therefore depends on the clusters adding units of their own.
                 // The inner array stays within the limit, so the outer one is named.
                 Cluster inner = MakeCluster("IN[%s]", 0, Regs(MakeRegister("R", 0)), 10, 4);
                 Cluster outer = MakeCluster("OUT[%s]", 0, {}, 10, 64);
                 outer.m_cluster.push_back(std::move(inner));
                 return test::ListOf<Peripheral>(
                     MakePeripheral("P", {}, test::ListOf<Cluster>(std::move(outer))));
             },
             101, kPrefix + "cluster 'OUT[%s]' of peripheral 'P' (dim 10)" + kSuffix},
        Case{"DerivedPeripheralsCountTheirBase",
             [] {
                 // The base has 20 * 3 = 60 units. D0 has no registers of its own but counts the
                 // same 60 again, and 120 is beyond the limit, so D1 is never the one named.
                 std::vector<Peripheral> list = test::ListOf<Peripheral>(
                     MakePeripheral("BASE", Regs(ArrayWithTwoFields("R[%s]", 20))));
                 for (int i = 0; i < 2; ++i) {
                     Peripheral derived;
                     derived.m_name("D" + std::to_string(i));
                     // Matches "BASE" although written in lower case, since this setter puts the
                     // name in upper case.
                     derived.m_derivated(std::string("base"));
                     list.push_back(std::move(derived));
                 }
                 return list;
             },
             101,
             "ERROR: The SVD file 'chip.svd' is too large to expand: with peripheral 'D0'" +
                 kSuffix}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
}  // namespace tessaly
