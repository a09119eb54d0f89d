#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvane/exception.hpp"
#include "korvane/quarlin_xml.hpp"
#include "support/expect_message.hpp"
#include "support/golden.hpp"

namespace korvane {
namespace {

// Inputs the intermediate-XML fuzz target once crashed on, in its format: a Top document and
// IPCore documents, each ended by a NUL byte. Each must now fail with a plain message.
struct Finding {
    std::string file;
    std::string message;
};

void PrintTo(const Finding& f, std::ostream* os) { *os << f.file; }

std::vector<std::string> Documents(const std::string& bytes) {
    std::vector<std::string> documents(1);
    for (char c : bytes) {
        if (c == '\0') {
            documents.emplace_back();
        } else {
            documents.back() += c;
        }
    }
    if (documents.size() > 1 && documents.back().empty()) documents.pop_back();
    return documents;
}

class IntermediateFuzzFinding : public testing::TestWithParam<Finding> {};

TEST_P(IntermediateFuzzFinding, FailsWithAMessage) {
    std::vector<std::string> documents =
        Documents(test::ReadFile(test::TestPath("data/fuzz/intermediate/" + GetParam().file)));
    const std::string top = documents.front();
    documents.erase(documents.begin());
    const std::vector<std::string> names(documents.size(), "M");
    QuarlinXML model;
    EXPECT_THROW_MSG(model.LoadXMLs(documents, names, top, "T", "", nullptr, nullptr, "perabc.p"),
                     QuarlinXMLException, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Crashes, IntermediateFuzzFinding,
    testing::Values(
        // libxml2 reports the failed conversion from inside its encoding switch; stopping the
        // parser there freed the input it then read.
        Finding{"utf7_invalid_byte",
                "M: line 1, column 37: input conversion failed due to input error, bytes 0x80 "
                "0x3C 0x2F 0x49"}),
    [](const testing::TestParamInfo<Finding>& info) { return info.param.file; });

}  // namespace
}  // namespace korvane
