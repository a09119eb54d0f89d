/*
 * Takes each shared vendor SVD file through conversion, loading and sorting, then compiles each
 * module of the model into two in-memory streams and compares them as text. The inner loops run
 * the whole module list twice on the one sorted model, changing the repeat setting in between. A
 * failure is recorded with the file and module name and the run goes on, so one bad body does not
 * hide the others.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <sstream>
#include <string>

#include "korvane/exception.hpp"
#include "korvane/quarlin_xml.hpp"
#include "support/block_balance.hpp"
#include "support/shared_svd.hpp"
#include "tessaly/svd_to_xml_converter.hpp"
#include "tessaly/svd_to_xml_converter_exception.hpp"
#include "vendor_device.hpp"

namespace {

namespace fs = std::filesystem;

// Lines of `text` without their indentation; PH marker comments dropped when asked.
std::vector<std::string> Unindented(const std::string& text, bool dropMarkers) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // The marker is looked for before the indentation is cut, so a line is dropped when "//! "
        // stands in its first column; an indented marker stays.
        if (dropMarkers && line.rfind("//! ", 0) == 0) continue;
        // A line of blanks alone gives npos, and substr(npos) would throw; the min clamps it to
        // the length, so four blanks become an empty line.
        lines.push_back(line.substr(std::min(line.find_first_not_of(' '), line.size())));
    }
    return lines;
}

// Every module body of every converted vendor file compiles into two files that hold the same
// lines, in 7-bit text, with every block closed, with and without repeat commands.
TEST(ConvertedModel, EveryModuleBodyCompiles) {
    KORVANE_REQUIRE_SHARED_SVD();
    for (const fs::path& svd : korvane::test::SharedSvdFiles()) {
        SCOPED_TRACE(svd.filename().string());
        const auto device = korvane::test::ConvertVendorFile(svd);
        korvane::QuarlinXML model;
        if (!device || !korvane::test::LoadConverted(*device, model)) continue;
        korvane::QuarlinXMLCompilationSettings settings;
        model.Sort(settings);
        for (const bool repeat : {false, true}) {
            settings.useRepeatCommands = repeat;
            for (korvane::Module& module : model.mComponents) {
                const std::string name = module.ShortName.value_or("?");
                std::ostringstream per;
                std::ostringstream ph;
                try {
                    module.CompileAndWrite(settings, &per, &ph, "", 8);
                } catch (const korvane::QuarlinXMLException& e) {
                    ADD_FAILURE() << name << ": " << e.Message;
                    continue;
                }
                const std::string text = per.str();
                EXPECT_FALSE(text.empty()) << name;
                // back() on an empty string is undefined, and the check above records emptiness
                // without stopping.
                EXPECT_TRUE(text.empty() || text.back() == '\n') << name;
                EXPECT_EQ(text.find_first_of("\r\t"), std::string::npos) << name;
                EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) {
                    // Where char is signed, byte 0xC3 is -61 and would pass as below 128 without
                    // the cast.
                    return static_cast<unsigned char>(c) < 128;
                })) << name;
                const auto lines = Unindented(text, false);
                EXPECT_EQ(Unindented(ph.str(), true), lines) << name;
                EXPECT_EQ(korvane::test::UnbalancedTreeBlocks(text), std::vector<std::string>{})
                    << name;
            }
        }
    }
}

}  // namespace
