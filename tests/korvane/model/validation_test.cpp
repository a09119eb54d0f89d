/*
 * Checks the validation of modules and of the links from subsystem instances to modules.
 * OneRegister builds the smallest module that reaches the size, range and value checks, and
 * ValidationMessage turns the thrown exception into a string, so that passing and failing cases
 * share one table. Further tests show that validation reorders value entries in the module it is
 * given, and that a failure names the module concerned. The last tests resolve instance ids
 * against the loaded modules, through nested subsystems as well.
 */
#include <gtest/gtest.h>

#include "korvane/exception.hpp"
#include "korvane/quarlin_xml.hpp"
#include "support/expect_message.hpp"

namespace korvane {
namespace {

struct FieldSpec {
    std::string range;
    std::vector<std::uint32_t> values;  // empty: no value list
};

// Sizes and offsets are in bytes, while field ranges are in bits: a register of size 4 has room
// for bits 31 to 0.
Module OneRegister(std::uint32_t sliceSize, std::uint64_t offset, std::uint32_t size,
                   std::vector<FieldSpec> fields, bool nested = false) {
    Register reg;
    reg.ShortName = "CR";
    reg.mOffset = offset;
    reg.mSize = size;
    // Without field specs the list stays absent, and the loop below, which dereferences it, then
    // runs zero times.
    if (!fields.empty()) reg.Fields.emplace();
    for (const FieldSpec& spec : fields) {
        Field& field = reg.Fields->Items.emplace_back();
        field.ShortName = "F";
        field.setRange(spec.range);
        // Leaves Values absent instead of present but empty.
        if (spec.values.empty()) continue;
        field.Values.emplace();
        for (std::uint32_t v : spec.values) field.Values->Items.emplace_back().mValue = v;
    }
    auto slice = std::make_unique<SubModuleContainer>();
    slice->mSize = sliceSize;
    // The register is copied here, so its fields and values must be complete before this line.
    slice->registers = Registers{{reg}};
    Module module;
    module.id = "xml7";
    module.SubModules.emplace();
    // Places the slice one level deeper, inside a SubModule, to show which slices validation looks
    // into.
    if (nested) {
        auto sub = std::make_unique<SubModule>();
        sub->Items.emplace_back(std::move(slice));
        module.SubModules->Items.emplace_back(std::move(sub));
    } else {
        module.SubModules->Items.emplace_back(std::move(slice));
    }
    return module;
}

// Takes the module by reference, because validation sorts its value entries and a caller may want
// to look at them afterwards. An exception of another type isn't caught and fails the test.
std::string ValidationMessage(Module& module) {
    QuarlinXML model;
    try {
        model.ValidateIPCore(module);
    } catch (const QuarlinXMLException& e) {
        return e.Message;
    }
    return "";
}

struct Case {
    std::string name;
    // A factory gives each test its own module, so the reordering done by validation can't carry
    // over into another run.
    std::function<Module()> module;
    std::string message;  // empty: passes
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ValidateIPCore : public testing::TestWithParam<Case> {};

TEST_P(ValidateIPCore, GivesItsMessage) {
    Module module = GetParam().module();
    EXPECT_EQ(ValidationMessage(module), GetParam().message);
}

// The id and the field name are the ones that OneRegister sets.
const std::string kField = "IPCore xml7: Field 'F'";

// A register may end exactly at the slice boundary: 0x1C + 4 = 32 fits a slice of 32 bytes, and
// 0x1D + 4 = 33 doesn't. Near the top of the range, 0xFFFFFFFFFFFFFFFE + 4 wraps to 2 in 64 bits,
// so comparing the bare sum with 32 would let the register through. The same overlap in a nested
// slice gives no message.
INSTANTIATE_TEST_SUITE_P(
    Checks, ValidateIPCore,
    testing::Values(
        Case{"RegisterFitsSlice", [] { return OneRegister(32, 0x1C, 4, {}); }, ""},
        Case{"RegisterOverlapsSlice", [] { return OneRegister(32, 0x1D, 4, {}); },
             "IPCore xml7: Register 'CR' overlaps Slice boundary"},
        Case{"OffsetNearWrapOverlaps", [] { return OneRegister(32, 0xFFFFFFFFFFFFFFFE, 4, {}); },
             "IPCore xml7: Register 'CR' overlaps Slice boundary"},
        Case{"NestedSliceNotExamined", [] { return OneRegister(32, 0x1D, 4, {}, true); }, ""},
        Case{"FullWidthField",
             [] {
                 return OneRegister(32, 0, 4, {{"31:0", {}}});
             },
             ""},
        Case{"FieldBeyondRegister",
             [] {
                 // Four bytes hold bits 0 to 31, so bit 32 is the first one outside.
                 return OneRegister(32, 0, 4, {{"32:0", {}}});
             },
             kField + " overlaps size of register 'CR'"},
        Case{"UpperBelowLowerFirst",
             [] {
                 return OneRegister(32, 0, 4, {{"3:5", {}}});
             },
             kField + " in register 'CR' has upper range value smaller than lower range value"},
        Case{"UpperBelowLowerBeforeSize",
             [] {
                 // Both rules are broken here, since one byte has only bits 0 to 7; the order of
                 // the bounds is reported first.
                 return OneRegister(32, 0, 1, {{"40:50", {}}});
             },
             kField + " in register 'CR' has upper range value smaller than lower range value"},
        Case{"TooManyValues",
             [] {
                 // Two bits allow four values, so five entries are refused for their count, before
                 // the 4 that wouldn't fit could matter.
                 return OneRegister(32, 0, 4, {{"1:0", {0, 1, 2, 3, 4}}});
             },
             kField + " in register 'CR' contains too many values"},
        Case{"AllValuesOfTwoBits",
             [] {
                 // The full count is allowed, and the entries may come in any order.
                 return OneRegister(32, 0, 4, {{"1:0", {3, 2, 1, 0}}});
             },
             ""},
        Case{"SameValueTwice",
             [] {
                 // Four entries pass the count check. The two equal ones aren't neighbours as
                 // given, but sorting to 0, 1, 2, 2 brings them together.
                 return OneRegister(32, 0, 4, {{"1:0", {2, 0, 2, 1}}});
             },
             kField + " in register 'CR' contains multiple entries with the same value"},
        Case{"LargestValue",
             [] {
                 // A field of 32 bits has 4294967296 possible values, a count that doesn't fit in
                 // 32 bits itself.
                 return OneRegister(32, 0, 4, {{"31:0", {4294967295u}}});
             },
             ""},
        Case{"SixtyFourBitField",
             [] {
                 // The number of possible values is 2 to the power of 64, which a 64-bit integer
                 // can't hold, and a shift by 64 would be undefined. Three entries must still
                 // pass.
                 return OneRegister(32, 0, 8, {{"63:0", {1, 2, 3}}});
             },
             ""},
        Case{"EmptySliceSizeZeroRegister",
             [] {
                 // An empty register at offset 0 stays within the empty slice, as 0 + 0 isn't
                 // above 0, so the field check is the one that fails: there is no bit 0.
                 return OneRegister(0, 0, 0, {{"0:0", {}}});
             },
             kField + " overlaps size of register 'CR'"}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(ValidateIPCoreOrder, SortsTheValueEntriesOfExaminedFields) {
    Module module = OneRegister(32, 0, 4, {{"3:0", {9, 1, 5}}});
    // The order below has meaning only after a complete validation, so a failure ends the test
    // here.
    ASSERT_EQ(ValidationMessage(module), "");
    const auto& slice = *std::get<std::unique_ptr<SubModuleContainer>>(module.SubModules->Items[0]);
    const auto& entries = slice.registers->Items[0].Fields->Items[0].Values->Items;
    // Stops before the indexing below if the count is wrong.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].mValue, 1u);
    EXPECT_EQ(entries[1].mValue, 5u);
    EXPECT_EQ(entries[2].mValue, 9u);
}

TEST(ValidateIPCores, StopsAtTheFirstFailingModule) {
    QuarlinXML model;
    model.mComponents.push_back(OneRegister(32, 0, 4, {}));
    model.mComponents.push_back(OneRegister(32, 0x1D, 4, {}));
    // Without its own id both modules would be called xml7, and the message couldn't show which
    // one failed.
    model.mComponents.back().id = "second";
    EXPECT_THROW_MSG(model.ValidateIPCores(), QuarlinXMLException,
                     "IPCore second: Register 'CR' overlaps Slice boundary");
}

std::unique_ptr<SubSystemContainer> Instance(std::optional<std::string> shortName,
                                             std::optional<std::string> longName, std::string id) {
    auto instance = std::make_unique<SubSystemContainer>();
    instance->setShortName(std::move(shortName));
    instance->setLongName(std::move(longName));
    // The id is the link to a loaded module; the names serve only to label the instance in a
    // message.
    instance->id = std::move(id);
    return instance;
}

TEST(ValidateTopModules, NamesTheMissingInstance) {
    struct Case {
        std::optional<std::string> shortName, longName;
        std::string message;
    };
    // The label falls back step by step: the short name if it has text, then the long name, then
    // the id alone. Empty and absent names are treated alike.
    const Case cases[] = {
        {"UART0", "Serial", "Top module UART0 (id: xml7) not found"},
        {"", "Serial", "Top module Serial (id: xml7) not found"},
        {std::nullopt, "", "Top module with id xml7 not found"},
        {std::nullopt, std::nullopt, "Top module with id xml7 not found"},
    };
    for (const Case& c : cases) {
        QuarlinXML model;
        model.mComponents.emplace_back().id = "xml1";
        SubSystem top;
        // This instance resolves, so the search has to go on past it and down into the nested
        // subsystem.
        top.Items.emplace_back(Instance("OK", std::nullopt, "xml1"));
        auto nested = std::make_unique<SubSystem>();
        nested->Items.emplace_back(Instance(c.shortName, c.longName, "xml7"));
        top.Items.emplace_back(std::move(nested));
        EXPECT_THROW_MSG(model.ValidateTopModules(top), QuarlinXMLException, c.message)
            << c.message;
    }
}

TEST(ValidateTopModules, PassesWhenEveryIdIsLoaded) {
    QuarlinXML model;
    model.mComponents.emplace_back().id = "xml1";
    model.mComponents.emplace_back().id = "xml2";
    SubSystem top;
    // The ids are used in the opposite order to the modules, so matching by position would fail.
    top.Items.emplace_back(Instance("A", std::nullopt, "xml2"));
    top.Items.emplace_back(Instance("B", std::nullopt, "xml1"));
    EXPECT_NO_THROW(model.ValidateTopModules(top));
}

}  // namespace
}  // namespace korvane
