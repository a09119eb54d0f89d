/*
 * Checks that the content hash of a module agrees with CompareContents. Each case holds two
 * modules and says whether their contents are equal; the comparison is asked first and the hashes
 * are then held against the same answer. The pairs differ in what the comparison ignores, such as
 * field order, or in what it counts, such as the access.
 */
#include "render/body/module_content_hash.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/model_builder.hpp"

namespace korvane {
namespace {

using namespace test::build;

// Fields are copied from one source register, so an index picked twice gives two identical fields;
// {2, 0, 1} gives C, A, B.
Register WithFields(const std::string& name, const std::vector<std::size_t>& picks) {
    const Register source = Reg(name, {"A", "B", "C"});
    Register reg = Reg(name, {});
    reg.Fields.emplace();
    for (std::size_t pick : picks) reg.Fields->Items.push_back(source.Fields->Items[pick]);
    return reg;
}

// Whatever the comparison takes as equal must hash equal, or equal modules would no longer be
// grouped; where it sees a difference the hash should mostly see one too.
TEST(ModuleContentHash, EqualContentsHashEqual) {
    struct Case {
        const char* name;
        Module a;
        Module b;
        bool equal;
    };
    std::vector<Case> cases;
    cases.push_back({"other ids, names and slice offsets",
                     Mod("xml0", "UART0", Slice(0x0, "CTRL"), Slice(0x4, "DATA")),
                     Mod("xml1", "UART1", Slice(0x100, "CTRL"), Slice(0x104, "DATA")), true});
    cases.push_back(
        {"fields in another order",
         Mod("xml0", "T", Slice(0x0, std::vector<Register>{WithFields("R", {0, 1, 2})})),
         Mod("xml1", "T", Slice(0x0, std::vector<Register>{WithFields("R", {2, 0, 1})})), true});
    // The lists are A, B, A and A, B, B, which the comparison takes as equal. A hash that simply
    // added up the fields would tell them apart.
    cases.push_back(
        {"a field repeated in either list",
         Mod("xml0", "T", Slice(0x0, std::vector<Register>{WithFields("R", {0, 1, 0})})),
         Mod("xml1", "T", Slice(0x0, std::vector<Register>{WithFields("R", {0, 1, 1})})), true});
    cases.push_back({"groupings of equal slices", Mod("xml0", "G", Group("a", Slice(0x0, "CTRL"))),
                     Mod("xml1", "G", Group("b", Slice(0x8, "CTRL"))), true});
    cases.push_back({"another register name", Mod("xml0", "U", Slice(0x0, "CTRL")),
                     Mod("xml1", "U", Slice(0x0, "CTRL2")), false});
    cases.push_back({"another access", Mod("xml0", "U", Slice(0x0, "CTRL")),
                     Mod("xml1", "U", Slice(0x0, "CTRL", "read-only")), false});
    cases.push_back({"a slice more", Mod("xml0", "U", Slice(0x0, "CTRL")),
                     Mod("xml1", "U", Slice(0x0, "CTRL"), Slice(0x4, "CTRL")), false});
    for (const Case& c : cases) {
        // Stops here if the case itself is wrong, since the hash check below rests on the
        // comparison giving the stated answer.
        ASSERT_EQ(c.a.CompareContents(c.b), c.equal) << c.name;
        EXPECT_EQ(ContentHash(c.a) == ContentHash(c.b), c.equal) << c.name;
    }
}

}  // namespace
}  // namespace korvane
