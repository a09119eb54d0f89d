/*
 * Checks how configured entries, each holding a register name, a module name and an access type,
 * override the access of a register. Names are compared without regard to case, and the last
 * matching entry wins. The override changes the access value that later steps read, while the
 * access text from the SVD stays as it was.
 */
#include "svd/stages/forced_access.hpp"

#include <gtest/gtest.h>

#include "svd/stages/array_expansion.hpp"
#include "svd_builders.hpp"

namespace tessaly {
namespace {

using Entry = korvane::QuarlinXMLCompilationSettings::special_element;
using Access = Register::AccessType;

TEST(ForcedAccess, Entries) {
    struct Case {
        std::string_view what;
        std::vector<Entry> entries;
        std::string module;
        std::string reg;
        Access want;
    };
    // Types starting with h or w, in either case, take effect; others leave the access alone. The
    // register name is compared as written, so "DR0" does not reach the array "DR%s".
    const Case cases[] = {
        {"hidden", {{"dr", "uart0", "hidden"}}, "UART0", "DR", Access::Hidden},
        {"write-only", {{"DR", "UART0", "Write-only"}}, "UART0", "DR", Access::WriteOnly},
        {"other type", {{"DR", "UART0", "readonly"}}, "UART0", "DR", Access::ReadOnly},
        {"empty type", {{"DR", "UART0", ""}}, "UART0", "DR", Access::ReadOnly},
        {"other module", {{"DR", "UART1", "h"}}, "UART0", "DR", Access::ReadOnly},
        {"later wins", {{"DR", "UART0", "w"}, {"dr", "Uart0", "h"}}, "UART0", "DR", Access::Hidden},
        {"array element name", {{"DR0", "UART0", "h"}}, "UART0", "DR%s", Access::ReadOnly},
    };
    for (const Case& c : cases) {
        Register reg = test::MakeRegister(c.reg, 0);
        // No entry below can produce read-only, so finding it afterwards means that nothing was
        // applied.
        reg.m_access("read-only");
        ApplyForcedAccess(reg, c.module, c.entries);
        EXPECT_EQ(reg.m_e_access, c.want) << c.what;
        EXPECT_EQ(reg.m_access(), "read-only") << c.what;
    }
}

TEST(ForcedAccess, ReachesEveryArrayElement) {
    std::vector<Register> regs{test::MakeArray("DR%s", 0, 2, 4)};
    ExpansionLimit limit;
    // The entry has to name the array by its unexpanded name, "DR%s", to reach the elements.
    const auto out = GenerateNewRegisters("UART0", regs, {{"DR%s", "uart0", "h"}}, limit);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].m_e_access, Access::Hidden);
    EXPECT_EQ(out[1].m_e_access, Access::Hidden);
}

}  // namespace
}  // namespace tessaly
