/*
 * Converts SVD device descriptions to XML held in memory, loads each device into a QuarlinXML
 * model and checks what merging the models yields. Two tests pass a loader callback and the device
 * count to projection helpers. The third does the merge itself: it folds the later models into the
 * first with UpdateFrom, compiles the result into a temporary directory and checks the written
 * files.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "korvane/quarlin_xml.hpp"
#include "support/block_balance.hpp"
#include "support/family_projection.hpp"
#include "support/golden.hpp"
#include "support/output_projection.hpp"
#include "support/shared_svd.hpp"
#include "support/temp_dir.hpp"
#include "tessaly/svd_to_xml_converter.hpp"

// Real device families merged: every device must still see exactly its own registers.
namespace {

namespace fs = std::filesystem;

struct Converted {
    std::vector<std::string> xmls, names;
    std::string top, device;
};

Converted Convert(const std::string& file) {
    korvane::QuarlinXMLCompilationSettings settings;
    tessaly::SvdToXmlConverter converter(settings);
    converter.convertToXML((korvane::test::SharedSvdDir() / file).string(),
                           (korvane::test::SharedSvdDir() / "CMSIS-SVD.xsd").string(), nullptr,
                           nullptr, false, 0);
    // When the optional m_TopXMLID holds no value, the SVD file name, extension included, serves
    // as the device name handed to LoadXMLs.
    return {converter.m_XMLs, converter.m_XMLsNames, converter.m_TopXML,
            converter.m_TopXMLID.value_or(file)};
}

class RealFamily : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(RealFamily, EveryDeviceSeesExactlyItsOwnModel) {
    KORVANE_REQUIRE_SHARED_SVD();
    std::vector<Converted> devices;
    for (const std::string& file : GetParam()) devices.push_back(Convert(file));
    // Indexing 0 and 1 needs at least two files per parameter, which each pair in the suite
    // supplies. Equal names would leave the merged devices indistinguishable, so the test stops
    // here.
    ASSERT_NE(devices[0].device, devices[1].device);
    korvane::test::ExpectFamilyProjects(
        [&devices](std::size_t i) {
            // Each call loads a fresh model from the stored strings, so changes to one returned
            // model cannot reach another; at() throws on an index past the last device.
            const Converted& d = devices.at(i);
            korvane::QuarlinXML model;
            model.LoadXMLs(d.xmls, d.names, d.top, d.device, "", nullptr, nullptr, "perfamily.p");
            return model;
        },
        devices.size());
}

TEST_P(RealFamily, EveryDeviceReadsExactlyItsOwnRegisters) {
    KORVANE_REQUIRE_SHARED_SVD();
    std::vector<Converted> devices;
    for (const std::string& file : GetParam()) devices.push_back(Convert(file));
    korvane::test::ExpectPeripheralFilesProject(
        [&devices](std::size_t i) {
            const Converted& d = devices.at(i);
            korvane::QuarlinXML model;
            model.LoadXMLs(d.xmls, d.names, d.top, d.device, "", nullptr, nullptr, "perfamily.p");
            return model;
        },
        devices.size());
}

TEST_P(RealFamily, MergedFilesKeepTheirBlocksBalanced) {
    KORVANE_REQUIRE_SHARED_SVD();
    std::vector<Converted> devices;
    for (const std::string& file : GetParam()) devices.push_back(Convert(file));
    korvane::QuarlinXML merged;
    merged.LoadXMLs(devices[0].xmls, devices[0].names, devices[0].top, devices[0].device, "",
                    nullptr, nullptr, "perfamily.p");
    // Device 0 is already loaded as the base of the merge, so the loop starts at 1; a pair gives
    // one UpdateFrom call.
    for (std::size_t i = 1; i < devices.size(); ++i) {
        korvane::QuarlinXML other;
        other.LoadXMLs(devices[i].xmls, devices[i].names, devices[i].top, devices[i].device, "",
                       nullptr, nullptr, "perfamily.p");
        merged.UpdateFrom(other);
    }
    korvane::test::TempDir temp;
    korvane::QuarlinXMLCompilationSettings settings;
    settings.outputPath = (temp.path() / "out").string();
    settings.outputQuarlinname = "perfamily.per";
    settings.outputPFilename = "perfamily.p";
    settings.outputPhDirectory = "ph";
    // Counts the base device as well as those folded into it, so a pair gives 2.
    settings.inputsSize = static_cast<std::int32_t>(devices.size());
    settings.useRepeatCommands = true;
    merged.compileAndWrite(settings, nullptr, nullptr, "family");
    EXPECT_GT(korvane::test::ExpectBalancedOutputFiles(temp.path() / "out"), 4u);
}

INSTANTIATE_TEST_SUITE_P(
    Merge, RealFamily,
    ::testing::Values(std::vector<std::string>{"STM32F401.svd", "STM32F411.svd"},
                      std::vector<std::string>{"ATSAMD21E18A.svd", "ATSAMD21G18A.svd"},
                      std::vector<std::string>{"nrf52833.svd", "nrf52840.svd"}),
    [](const auto& info) {
        // Cuts the first file name at its first dot: STM32F401.svd becomes STM32F401. GoogleTest
        // wants unique suffixes made of letters, digits and underscores, so no two sets may start
        // with the same file.
        std::string name = info.param[0].substr(0, info.param[0].find('.'));
        return name;
    });

}  // namespace
