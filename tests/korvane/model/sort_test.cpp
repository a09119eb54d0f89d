/*
 * Checks the order of the model's parts at two levels: the comparers are called directly on small
 * values, and Sort is run on whole QuarlinXML models under different settings. Builder functions
 * make subsystems, slices and models in a deliberately unsorted order, and reader functions
 * flatten the result to lists of strings, so that an order is checked with one comparison. Sort
 * changes the model in place, so a test either builds a new model for each setting or relies on
 * the order left by the call before. The fixture fixes the ICU default locale before each test,
 * because name collation depends on it.
 */
#include <gtest/gtest.h>
#include <unicode/uloc.h>

#include "korvane/quarlin_xml.hpp"
#include "model/comparers.hpp"

namespace korvane {
namespace {

class Sorting : public testing::Test {
protected:
    void SetUp() override {
        // ICU reads the status as well as writing it: a call that receives a failure code returns
        // without doing its work, so it must start at U_ZERO_ERROR.
        UErrorCode status = U_ZERO_ERROR;
        uloc_setDefault("en_US", &status);
        ASSERT_TRUE(U_SUCCESS(status));
    }
};

// Reduces a result to -1, 0 or 1, so that the natural comparer is held to the sign of its answer
// and not to its size.
int Sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

TEST_F(Sorting, SubTreeAlphabeticallyIsNatural) {
    struct Case {
        std::string a, b;
        int expected;
    };
    // Digit runs count as numbers: UART2 precedes UART10 because 2 < 10. With equal values the
    // shorter run comes first, as in UART1 before UART01. The run of nines is larger than 64 bits
    // can hold and must still compare correctly, and leading zeros must not make 2 look longer
    // than 10.
    const Case cases[] = {
        {"UART2", "UART10", -1},
        {"UART1", "UART01", -1},
        {"UART", "UART1", -1},
        {"ADC12", "ADC3", 1},
        {"TIM1", "TIM1_2", -1},
        {"spi", "UART", -1},
        {"uart", "UART", -1},
        {"UART1", "UART1", 0},
        {"", "A", -1},
        {"X99999999999999999999999", "X100000000000000000000000", -1},
        {"X00000000000000000000002", "X10", -1},
        {"1A", "A1", -1},
    };
    const SubTreeAlphabetically natural;
    for (const Case& c : cases) {
        EXPECT_EQ(Sign(natural.Compare(c.a, c.b)), c.expected) << c.a << " vs " << c.b;
        // Swapping the arguments must flip the sign, since a sort needs a consistent order. For
        // equal names the expected 0 stays 0.
        EXPECT_EQ(Sign(natural.Compare(c.b, c.a)), -c.expected) << c.b << " vs " << c.a;
    }
}

SubSystem Named(const std::string& name, std::vector<std::string> instances = {}) {
    SubSystem sub;
    sub.setName(name);
    for (const std::string& shortName : instances) {
        auto instance = std::make_unique<SubSystemContainer>();
        instance->setShortName(shortName);
        sub.Items.emplace_back(std::move(instance));
    }
    return sub;
}

std::vector<std::string> Names(const std::vector<SubSystem>& subs) {
    std::vector<std::string> names;
    for (const SubSystem& sub : subs) names.push_back(sub.Name().value_or("<absent>"));
    return names;
}

std::vector<std::string> ItemNames(const SubSystem& sub) {
    std::vector<std::string> names;
    for (const SubSystemItem& item : sub.Items) {
        if (const auto* i = std::get_if<std::unique_ptr<SubSystemContainer>>(&item)) {
            names.push_back((*i)->ShortName().value_or("<absent>"));
        } else {
            // The prefix shows in the expected list that this item is a nested subsystem and not
            // an instance.
            names.push_back("sub:" +
                            std::get<std::unique_ptr<SubSystem>>(item)->Name().value_or(""));
        }
    }
    return names;
}

TEST_F(Sorting, AlphabeticallyUsesLocaleOrderWithoutNumbers) {
    const Alphabetically byName;
    EXPECT_LT(byName.Compare(Named("spi"), Named("UART")), 0);
    // Character by character '1' is below '2', so UART10 comes first here, the reverse of the
    // natural order.
    EXPECT_LT(byName.Compare(Named("UART10"), Named("UART2")), 0);
    EXPECT_EQ(byName.Compare(Named("GPIO"), Named("GPIO")), 0);
}

TEST_F(Sorting, TopLevelByNameAndInstancesNaturallyButNotDeeper) {
    QuarlinXML model;
    model.mSubSystems.push_back(Named("UART", {"UART10", "UART2", "UART1"}));
    model.mSubSystems.push_back(Named("adc", {"ADC3"}));
    SubSystem nested = Named("inner", {"B2", "B10", "B1"});
    // The nested subsystem is added after the three instances, so finding it first later on proves
    // that Sort moved it.
    model.mSubSystems[0].Items.emplace_back(std::make_unique<SubSystem>(std::move(nested)));
    model.mSubSystems.push_back(Named("GPIO"));

    QuarlinXMLCompilationSettings settings;
    // With the default settings the subsystems keep the order in which they were added.
    model.Sort(settings);
    EXPECT_EQ(Names(model.mSubSystems), (std::vector<std::string>{"UART", "adc", "GPIO"}));

    settings.sortTopModules = true;
    model.Sort(settings);
    EXPECT_EQ(Names(model.mSubSystems), (std::vector<std::string>{"adc", "GPIO", "UART"}));
    // UART was added first and now stands last, at index 2, so the reference is taken only after
    // sorting.
    const SubSystem& uart = model.mSubSystems[2];
    EXPECT_EQ(ItemNames(uart), (std::vector<std::string>{"sub:inner", "UART1", "UART2", "UART10"}));
    // Sorting stops at the instances directly under a top subsystem: this inner list keeps B2,
    // B10, B1, where natural order would give B1, B2, B10.
    EXPECT_EQ(ItemNames(*std::get<std::unique_ptr<SubSystem>>(uart.Items[0])),
              (std::vector<std::string>{"B2", "B10", "B1"}));
}

Field F(const std::string& range) {
    Field field;
    field.ShortName = range;
    field.setRange(range);
    return field;
}

std::unique_ptr<SubModuleContainer> SliceWithFields(std::vector<std::string> ranges) {
    Register reg;
    reg.Fields.emplace();
    for (const std::string& range : ranges) reg.Fields->Items.push_back(F(range));
    auto slice = std::make_unique<SubModuleContainer>();
    // The second register has no field list at all, so Sort also meets an absent optional.
    slice->registers = Registers{{reg, Register{}}};
    return slice;
}

std::vector<std::string> Ranges(const SubModuleContainer& slice) {
    std::vector<std::string> ranges;
    // Reads the first register only, and needs its field list to be present.
    for (const Field& field : slice.registers->Items[0].Fields->Items) {
        ranges.push_back(field.range());
    }
    return ranges;
}

QuarlinXML ModelWithFields() {
    QuarlinXML model;
    // This reference must not be used after the next emplace_back on mComponents, which may move
    // the modules.
    Module& module = model.mComponents.emplace_back();
    module.SubModules.emplace();
    module.SubModules->Items.emplace_back(SliceWithFields({"7:4", "0:0", "3:1"}));
    auto sub = std::make_unique<SubModule>();
    sub->Items.emplace_back(SliceWithFields({"1:1", "5:2", "0:0"}));
    module.SubModules->Items.emplace_back(std::move(sub));
    model.mComponents.emplace_back();  // a module without slices is left alone
    return model;
}

const SubModuleContainer& TopSlice(const QuarlinXML& model) {
    return *std::get<std::unique_ptr<SubModuleContainer>>(
        model.mComponents[0].SubModules->Items[0]);
}

const SubModuleContainer& NestedSlice(const QuarlinXML& model) {
    const auto& sub =
        *std::get<std::unique_ptr<SubModule>>(model.mComponents[0].SubModules->Items[1]);
    return *std::get<std::unique_ptr<SubModuleContainer>>(sub.Items[0]);
}

TEST_F(Sorting, FieldsByPosition) {
    struct Case {
        bool sortFields, descending;
        std::vector<std::string> top, nested;
    };
    // Sorting follows bit position, so descending order gives 7:4, 3:1, 0:0. The last row shows
    // that the direction alone changes nothing while sortFields is off. The nested column proves
    // that fields are also sorted in slices below a SubModule.
    const Case cases[] = {
        {true, true, {"7:4", "3:1", "0:0"}, {"5:2", "1:1", "0:0"}},
        {true, false, {"0:0", "3:1", "7:4"}, {"0:0", "1:1", "5:2"}},
        {false, true, {"7:4", "0:0", "3:1"}, {"1:1", "5:2", "0:0"}},
    };
    for (const Case& c : cases) {
        QuarlinXML model = ModelWithFields();
        QuarlinXMLCompilationSettings settings;
        settings.sortFields = c.sortFields;
        settings.sortModeDescending = c.descending;
        model.Sort(settings);
        EXPECT_EQ(Ranges(TopSlice(model)), c.top);
        EXPECT_EQ(Ranges(NestedSlice(model)), c.nested);
    }
}

TEST_F(Sorting, ByOffsetComparesUnsignedOffsets) {
    SubModuleContainer low, high;
    low.mOffset = 4;
    // With all bits set this value would read as -1 if signed and sort before 4; compared unsigned
    // it is the largest offset.
    high.mOffset = 0xFFFFFFFFFFFFFFFF;
    const ByOffset byOffset;
    EXPECT_EQ(byOffset.Compare(low, high), -1);
    EXPECT_EQ(byOffset.Compare(high, low), 1);
    EXPECT_EQ(byOffset.Compare(low, low), 0);
}

}  // namespace
}  // namespace korvane
