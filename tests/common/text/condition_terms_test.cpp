/*
 * Checks how a condition of terms joined by "||" is split and rebuilt. One table drives both
 * functions: explodeSifCondition gives the sorted terms, and
 * sortAndRemoveDuplicatesFromSifCondition gives the same terms joined again without repeats.
 */
#include "text/condition_terms.hpp"

#include <gtest/gtest.h>
#include <unicode/uloc.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

const std::string kA = "cpuis(\"CHIPA\")";
const std::string kB = "cpuis(\"chipb\")";
const std::string kC = "cpuis(\"CHIPC\")";

struct Case {
    std::string condition;
    // Repeats stay here and go only in the canonical text: A||A gives two terms but the canonical
    // form A. Empty pieces between or around separators give no term.
    std::vector<std::string> terms;
    std::string canonical;
};

TEST(SifCondition, TermsAndCanonicalForm) {
    UErrorCode status = U_ZERO_ERROR;
    // The ICU default locale is process-wide, and this test leaves it at en_US.
    uloc_setDefault("en_US", &status);
    ASSERT_TRUE(U_SUCCESS(status));
    const Case cases[] = {
        {"", {}, ""},
        {"||", {}, ""},
        {kA, {kA}, kA},
        {kC + "||" + kA, {kA, kC}, kA + "||" + kC},
        // Locale order puts the lower-case "chipb" between "CHIPA" and "CHIPC".
        {kC + "||" + kB + "||" + kA, {kA, kB, kC}, kA + "||" + kB + "||" + kC},
        {kA + "||" + kA, {kA, kA}, kA},
        {"||" + kB + "||||" + kA + "||", {kA, kB}, kA + "||" + kB},
        {kB + "||" + kA + "||" + kB, {kA, kB, kB}, kA + "||" + kB},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(explodeSifCondition(c.condition), c.terms) << c.condition;
        EXPECT_EQ(sortAndRemoveDuplicatesFromSifCondition(c.condition), c.canonical) << c.condition;
    }
}

}  // namespace
}  // namespace korvane
