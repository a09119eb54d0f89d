/*
 * Checks that SafeFileName turns any name into a single file name that cannot lead to another
 * directory.
 */
#include "render/tree/ph_file_names.hpp"

#include <gtest/gtest.h>

#include <string>

namespace korvane {
namespace {

struct Case {
    std::string name;
    std::string safe;
};

TEST(SafeFileName, ReducesNamesToPlainFileNames) {
    // Separators and other special characters become "_", and leading dots are dropped: "../../x"
    // gives "_.._x". A name with nothing left, such as "..", becomes "unnamed".
    const Case cases[] = {
        {"uart0", "uart0"},
        {"tim1_ccr-2.x", "tim1_ccr-2.x"},
        {"123", "123"},
        {"../../x", "_.._x"},
        {"/tmp/x", "_tmp_x"},
        {"a\\..\\b", "a_.._b"},
        {"..", "unnamed"},
        {".hidden", "hidden"},
        {"", "unnamed"},
        {"a b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i"},
        {"\xC3\xBC"
         "ber",
         "_ber"},  // one "_" per character, not per byte
        {std::string("nul\0byte", 8), "nul_byte"},
        {std::string(3000, 'n'), std::string(200, 'n')},  // fits a file system's name limit
    };
    for (const Case& c : cases) EXPECT_EQ(SafeFileName(c.name), c.safe) << c.name;
}

}  // namespace
}  // namespace korvane
