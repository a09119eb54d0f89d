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
#include "support/golden.hpp"
#include "support/shared_svd.hpp"
#include "support/temp_dir.hpp"
#include "tessaly/svd_to_xml_converter.hpp"
#include "tessaly/svd_to_xml_converter_exception.hpp"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Every tree, repeat and sif block of a peripheral, P or PH text is closed, in order.
void ExpectBalanced(const std::string& text, const std::string& file) {
    std::vector<std::string> open;
    for (const std::string& line : Lines(text)) {
        const std::string trimmed = line.substr(std::min(line.find_first_not_of(' '), line.size()));
        const std::string word = trimmed.substr(0, trimmed.find(' '));
        if (word == "tree" || word == "tree.open" || word == "repeat" || word == "sif") {
            open.push_back(word == "tree.open" ? "tree" : word);
        } else if (word == "tree.end" || word == "repeat.end" || word == "endif") {
            const std::string want = word == "tree.end" ? "tree"
                                     : word == "endif"  ? "sif"
                                                        : "repeat";
            ASSERT_FALSE(open.empty()) << file << ": " << word << " without opening";
            ASSERT_EQ(open.back(), want) << file << ": " << word << " closes " << open.back();
            open.pop_back();
        }
    }
    EXPECT_TRUE(open.empty()) << file << ": unclosed " << (open.empty() ? "" : open.back());
}

void ExpectSevenBit(const std::string& text, const std::string& file) {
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
    const fs::path xsd = korvane::test::SharedSvdDir() / "CMSIS-SVD.xsd";
    for (const fs::path& svd : korvane::test::SharedSvdFiles()) {
        for (const bool repeat : {false, true}) {
            SCOPED_TRACE(svd.filename().string() + (repeat ? " with repeats" : ""));
            korvane::QuarlinXMLCompilationSettings settings;
            korvane::test::TempDir temp;
            const fs::path out = temp.path() / "out";
            settings.outputPath = out.string();
            settings.outputQuarlinname = "perdevice.per";
            settings.outputPFilename = "perdevice.p";
            settings.outputPhDirectory = "ph";
            settings.useRepeatCommands = repeat;
            tessaly::SvdToXmlConverter converter(settings);
            korvane::MessageQueue queue;
            std::mutex mutex;
            korvane::QuarlinXML model;
            try {
                converter.convertToXML(svd.string(), xsd.string(), &queue, &mutex, false, 0);
                model.LoadXMLs(converter.m_XMLs, converter.m_XMLsNames, converter.m_TopXML,
                               converter.m_TopXMLID.value_or("device"), converter.m_ExportNotice,
                               &queue, &mutex, "perdevice.p");
                model.compileAndWrite(settings, &queue, &mutex, "test");
            } catch (const tessaly::SvdToXmlConverterException& e) {
                ADD_FAILURE() << e.Message.value_or("(no message)");
                continue;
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
            ExpectBalanced(per, "perdevice.per");
            ExpectBalanced(p, "perdevice.p");
            ExpectSevenBit(per, "perdevice.per");
            ExpectSevenBit(p, "perdevice.p");
            ExpectSevenBit(korvane::test::ReadFile(out / "mendevice.men"), "mendevice.men");
            ExpectSevenBit(m, "mendevice.m");
            for (std::size_t at = m.find('\n'); at != std::string::npos;
                 at = m.find('\n', at + 1)) {
                ASSERT_TRUE(at > 0 && m[at - 1] == '\r') << "mendevice.m: LF without CR";
            }
            std::set<std::string> included;
            for (const std::string& line : Lines(p)) {
                const std::size_t at = line.find("%include ph/");
                if (at != std::string::npos) included.insert(line.substr(at + 12));
            }
            std::set<std::string> written;
            for (const auto& entry : fs::directory_iterator(out / "ph")) {
                written.insert(entry.path().filename().string());
                const std::string ph = korvane::test::ReadFile(entry.path());
                ExpectBalanced(ph, entry.path().filename().string());
                ExpectSevenBit(ph, entry.path().filename().string());
            }
            EXPECT_EQ(included, written);
            EXPECT_FALSE(included.empty());
        }
    }
}

}  // namespace
