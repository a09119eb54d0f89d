#include <gtest/gtest.h>

#include "korvane/quarlin_xml.hpp"
#include "support/model_builder.hpp"
#include "support/output_projection.hpp"

// A PH file is shared only by bodies that are written alike: equal contents at other slice
// offsets or under other sub-module names would show the first body's text for the second.
namespace korvane {
namespace {

using namespace test::build;

QuarlinXML Timers(Module second) {
    return Device(
        "DEMO",
        {Mod("xml0", "TIM0", Group("", Slice(0x0, "CR1")), Group("CH", Slice(0x10, "CCR"))),
         std::move(second)},
        Sub("Timers", Inst("TIM0", "0x1000", "xml0"), Inst("TIM1", "0x2000", "xml1")));
}

TEST(PhLayout, OnlyBodiesWrittenAlikeShareAPhFile) {
    struct Case {
        const char* name;
        Module second;
        std::string include;
    };
    const Case cases[] = {
        {"same text",
         Mod("xml1", "TIM1", Group("", Slice(0x0, "CR1")), Group("CH", Slice(0x10, "CCR"))),
         "%include ph/tim0.ph"},
        {"other slice offset",
         Mod("xml1", "TIM1", Group("", Slice(0x4, "CR1")), Group("CH", Slice(0x10, "CCR"))),
         "%include ph/tim0_2.ph"},
        {"other sub-module name",
         Mod("xml1", "TIM1", Group("", Slice(0x0, "CR1")), Group("CC", Slice(0x10, "CCR"))),
         "%include ph/tim0_2.ph"},
    };
    for (const Case& c : cases) {
        QuarlinXML model = Timers(c.second);
        std::string raw;
        const std::string p = test::CompileInlinedPFile(model, 1, &raw);
        EXPECT_NE(raw.find("    base 0x2000\n    " + c.include + "\n"), std::string::npos)
            << c.name << "\n"
            << raw;
        QuarlinXML again = Timers(c.second);
        const std::string per = test::CompilePeripheralFile(again, 1);
        EXPECT_EQ(test::PeripheralFileDifferences(p, per, "DEMO"), std::vector<std::string>{})
            << c.name;
    }
}

}  // namespace
}  // namespace korvane
