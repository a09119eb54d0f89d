/*
 * Merges each hand-made family and checks the result twice: its dump against a golden file named
 * after the case, and what the single devices see of it against their own models.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "korvane/quarlin_xml.hpp"
#include "merge_cases.hpp"
#include "support/family_projection.hpp"
#include "support/golden.hpp"
#include "support/model_builder.hpp"
#include "support/model_dump.hpp"

namespace korvane {
namespace {

using test::Case;

class MergeCase : public ::testing::TestWithParam<Case> {};

// Holds the case by reference, so the loader must not outlive it. The tests pass their parameter,
// which lasts long enough.
test::DeviceLoader LoaderOf(const Case& c) {
    return [&c](std::size_t i) { return c.devices.at(i)(); };
}

TEST_P(MergeCase, MergedModelMatchesGolden) {
    const Case& c = GetParam();
    const QuarlinXML merged = test::MergeFamily(LoaderOf(c), c.devices.size());
    test::ExpectMatchesGolden(test::DumpModel(merged), "golden/merge/" + c.name + ".txt");
}

TEST_P(MergeCase, EveryDeviceSeesExactlyItsOwnModel) {
    const Case& c = GetParam();
    test::ExpectFamilyProjects(LoaderOf(c), c.devices.size());
}

INSTANTIATE_TEST_SUITE_P(Merge, MergeCase, ::testing::ValuesIn(test::HandMadeFamilies()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace korvane
