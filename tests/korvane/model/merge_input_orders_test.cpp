#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "korvane/quarlin_xml.hpp"
#include "merge_cases.hpp"
#include "support/family_projection.hpp"
#include "support/intermediate_dir.hpp"
#include "support/output_projection.hpp"

// The merge invariant does not depend on which device comes first: every family is merged in
// every order of its devices, and each device must still see exactly its own model and read
// exactly its own registers.
namespace korvane {
namespace {

test::Case LoadedFamily(const std::string& name,
                        const std::vector<std::pair<std::string, std::string>>& devices) {
    test::Case c{name, {}};
    for (const auto& [dir, device] : devices) {
        c.devices.push_back([name, dir, device] {
            return test::LoadIntermediateDirectory("data/merge/" + name + "/" + dir, device);
        });
    }
    return c;
}

std::vector<test::Case> EveryFamily() {
    std::vector<test::Case> families = test::HandMadeFamilies();
    families.push_back(LoadedFamily("timers", {{"chipa", "CHIPA"}, {"chipb", "CHIPB"}}));
    families.push_back(LoadedFamily("family", {{"deva", "DEVA"}, {"devb", "DEVB"}}));
    return families;
}

class EveryInputOrder : public ::testing::TestWithParam<test::Case> {};

TEST_P(EveryInputOrder, EveryDeviceSeesAndReadsExactlyItsOwn) {
    const test::Case& c = GetParam();
    std::vector<std::size_t> order(c.devices.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    do {
        std::string shown;
        for (const std::size_t i : order) shown += std::to_string(i);
        SCOPED_TRACE("device order " + shown);
        const test::DeviceLoader load = [&](std::size_t i) { return c.devices.at(order.at(i))(); };
        test::ExpectFamilyProjects(load, c.devices.size());
        test::ExpectPeripheralFilesProject(load, c.devices.size());
    } while (std::next_permutation(order.begin(), order.end()));
}

INSTANTIATE_TEST_SUITE_P(Merge, EveryInputOrder, ::testing::ValuesIn(EveryFamily()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace korvane
