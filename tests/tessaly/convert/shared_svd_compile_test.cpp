/*
 * Converts every shared vendor SVD file twice, without and with repeat commands, compiles the
 * result into a temporary directory and checks the written files against each other. The text of
 * each output file is read back whole and scanned for unbalanced blocks, bytes above 0x7F and line
 * ends. The include lines of the P file are then compared as a set with the files found in the
 * `ph` directory. A device that fails to convert, load or compile is left behind and the loop goes
 * on with the next run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "korvane/exception.hpp"
#include "korvane/quarlin_xml.hpp"
#include "support/block_balance.hpp"
#include "support/golden.hpp"
#include "support/shared_svd.hpp"
#include "support/temp_dir.hpp"
#include "tessaly/svd_to_xml_converter.hpp"
#include "tessaly/svd_to_xml_converter_exception.hpp"
#include "vendor_device.hpp"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops the LF but keeps a CR before it, so a CR would stay part of an include name
    // and spoil the comparison with the file names.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void ExpectSevenBit(const std::string& text, const std::string& file) {
    // The loop variable is unsigned because a plain char may be signed, and then no byte would
    // compare as 0x80 or more. The first hit ends the scan, so a file adds one failure at most.
    for (unsigned char c : text) {
        if (c >= 0x80) {
            ADD_FAILURE() << file << " holds a byte above 0x7F";
            return;
        }
    }
}

// Every vendor file, converted and compiled, gives the five kinds of output file: balanced
// trees, 7-bit text, one existing PH file per include line, CR LF in the M file, and nothing
// outside the output directory.
TEST(SharedSvdCompilation, EveryVendorFileCompilesIntoConsistentFiles) {
    KORVANE_REQUIRE_SHARED_SVD();
    for (const fs::path& svd : korvane::test::SharedSvdFiles()) {
        for (const bool repeat : {false, true}) {
            SCOPED_TRACE(svd.filename().string() + (repeat ? " with repeats" : ""));
            korvane::QuarlinXMLCompilationSettings settings;
            korvane::test::TempDir temp;
            // The output goes one level below the temporary directory, so a file written beside
            // `out` shows up in the listing after the compilation.
            const fs::path out = temp.path() / "out";
            settings.outputPath = out.string();
            settings.outputQuarlinname = "perdevice.per";
            settings.outputPFilename = "perdevice.p";
            settings.outputPhDirectory = "ph";
            settings.useRepeatCommands = repeat;
            const auto device = korvane::test::ConvertVendorFile(svd, settings);
            korvane::QuarlinXML model;
            if (!device || !korvane::test::LoadConverted(*device, model)) continue;
            try {
                model.compileAndWrite(settings, &device->messages, &device->mutex, "test");
            } catch (const korvane::QuarlinXMLException& e) {
                ADD_FAILURE() << e.Message;
                continue;
            }
            for (const auto& entry : fs::directory_iterator(temp.path())) {
                EXPECT_EQ(entry.path().filename(), "out");
            }
            const std::string per = korvane::test::ReadFile(out / "perdevice.per");
            const std::string p = korvane::test::ReadFile(out / "perdevice.p");
            const std::string m = korvane::test::ReadFile(out / "mendevice.m");
            EXPECT_EQ(korvane::test::UnbalancedTreeBlocks(per), std::vector<std::string>{})
                << "perdevice.per";
            EXPECT_EQ(korvane::test::UnbalancedTreeBlocks(p), std::vector<std::string>{})
                << "perdevice.p";
            ExpectSevenBit(per, "perdevice.per");
            ExpectSevenBit(p, "perdevice.p");
            ExpectSevenBit(korvane::test::ReadFile(out / "mendevice.men"), "mendevice.men");
            ExpectSevenBit(m, "mendevice.m");
            for (std::size_t at = m.find('\n'); at != std::string::npos;
                 at = m.find('\n', at + 1)) {
                // The test for `at > 0` keeps an LF in the first byte from reading before the
                // text. ASSERT ends the whole test, so later files are not looked at.
                ASSERT_TRUE(at > 0 && m[at - 1] == '\r') << "mendevice.m: LF without CR";
            }
            std::set<std::string> included;
            for (const std::string& line : Lines(p)) {
                const std::size_t at = line.find("%include ph/");
                // "%include ph/" is 12 characters long, so the rest of the line is the bare file
                // name.
                if (at != std::string::npos) included.insert(line.substr(at + 12));
            }
            std::set<std::string> written;
            for (const auto& entry : fs::directory_iterator(out / "ph")) {
                written.insert(entry.path().filename().string());
                const std::string ph = korvane::test::ReadFile(entry.path());
                EXPECT_EQ(korvane::test::UnbalancedTreeBlocks(ph), std::vector<std::string>{})
                    << entry.path().filename().string();
                ExpectSevenBit(ph, entry.path().filename().string());
            }
            // Equality works both ways: an include without a file fails, and so does a file that
            // no line includes. The next check rules out two empty sets.
            EXPECT_EQ(included, written);
            EXPECT_FALSE(included.empty());
        }
    }
}

}  // namespace
