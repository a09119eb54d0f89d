#include <gtest/gtest.h>

#include <mutex>
#include <sstream>
#include <string>

#include "korvane/exception.hpp"
#include "korvane/quarlin_xml.hpp"
#include "support/shared_svd.hpp"
#include "tessaly/svd_to_xml_converter.hpp"
#include "tessaly/svd_to_xml_converter_exception.hpp"

namespace {

namespace fs = std::filesystem;

// Lines of `text` without their indentation; PH marker comments dropped when asked.
std::vector<std::string> Unindented(const std::string& text, bool dropMarkers) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (dropMarkers && line.rfind("//! ", 0) == 0) continue;
        lines.push_back(line.substr(std::min(line.find_first_not_of(' '), line.size())));
    }
    return lines;
}

// Every opening keyword has its closing one, in order.
void ExpectBalanced(const std::vector<std::string>& lines, const std::string& module) {
    std::vector<std::string> open;
    for (const std::string& line : lines) {
        const std::string word = line.substr(0, line.find(' '));
        if (word == "tree" || word == "repeat" || word == "sif") {
            open.push_back(word);
        } else if (word == "tree.end" || word == "repeat.end" || word == "endif") {
            const std::string want = word == "tree.end" ? "tree"
                                     : word == "endif"  ? "sif"
                                                        : "repeat";
            ASSERT_FALSE(open.empty()) << module << ": " << word << " without opening";
            ASSERT_EQ(open.back(), want) << module << ": " << word << " closes " << open.back();
            open.pop_back();
        }
    }
    EXPECT_TRUE(open.empty()) << module << ": unclosed " << (open.empty() ? "" : open.back());
}

// Every module body of every converted vendor file compiles into two files that hold the same
// lines, in 7-bit text, with every block closed, with and without repeat commands.
TEST(ConvertedModel, EveryModuleBodyCompiles) {
    KORVANE_REQUIRE_SHARED_SVD();
    const fs::path xsd = korvane::test::SharedSvdDir() / "CMSIS-SVD.xsd";
    for (const fs::path& svd : korvane::test::SharedSvdFiles()) {
        SCOPED_TRACE(svd.filename().string());
        korvane::QuarlinXMLCompilationSettings settings;
        tessaly::SvdToXmlConverter converter(settings);
        korvane::MessageQueue queue;
        std::mutex mutex;
        korvane::QuarlinXML model;
        try {
            converter.convertToXML(svd.string(), xsd.string(), &queue, &mutex, false, 0);
            model.LoadXMLs(converter.m_XMLs, converter.m_XMLsNames, converter.m_TopXML,
                           converter.m_TopXMLID.value_or("device"), converter.m_ExportNotice,
                           &queue, &mutex, "perdevice.p");
            model.Sort(settings);
        } catch (const tessaly::SvdToXmlConverterException& e) {
            ADD_FAILURE() << e.Message.value_or("(no message)");
            continue;
        } catch (const korvane::QuarlinXMLException& e) {
            ADD_FAILURE() << e.Message;
            continue;
        }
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
                EXPECT_TRUE(text.empty() || text.back() == '\n') << name;
                EXPECT_EQ(text.find_first_of("\r\t"), std::string::npos) << name;
                EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) {
                    return static_cast<unsigned char>(c) < 128;
                })) << name;
                const auto lines = Unindented(text, false);
                EXPECT_EQ(Unindented(ph.str(), true), lines) << name;
                ExpectBalanced(lines, name);
            }
        }
    }
}

}  // namespace
