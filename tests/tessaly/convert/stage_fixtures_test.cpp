#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "support/golden.hpp"
#include "tessaly/builtin_schema.hpp"
#include "tessaly/svd_to_xml_converter.hpp"
#include "tessaly/svd_to_xml_converter_exception.hpp"

namespace {

// The whole conversion of one fixture: its message lines, the Top and every IPCore text.
std::string Convert(const std::string& fixture) {
    korvane::QuarlinXMLCompilationSettings settings;
    tessaly::SvdToXmlConverter converter(settings);
    korvane::MessageQueue queue;
    std::mutex mutex;
    const std::string path =
        korvane::test::TestPath("data/svd/stages/" + fixture + ".svd").string();
    try {
        converter.convertToXMLWithSchemaText(path, tessaly::BuiltinSvdSchema(), &queue, &mutex,
                                             false, 0);
    } catch (const tessaly::SvdToXmlConverterException& error) {
        return "failed: " + error.Message.value_or("") + "\n";
    }
    std::string text = "== messages\n";
    for (const std::string& line : queue) text += line + "\n";
    text += "== Top\n" + converter.m_TopXML;
    for (std::size_t i = 0; i < converter.m_XMLs.size(); ++i) {
        text += "== " + converter.m_XMLsIDs[i] + " " + converter.m_XMLsNames[i] + "\n";
        text += converter.m_XMLs[i];
    }
    return text;
}

// One fixture per fault of the plain stages; each golden file shows the sound result:
// peripheral_size     registers of a peripheral that gives the size get it (not 0 bits),
//                     and a device without any size gives 32 bits with one warning;
// nested_clusters     the third level and its register array are kept and expanded;
// derived_cluster     registers taken from a base cluster lie at the derived cluster;
// forward_references  later bases resolve, chains complete, a cycle warns per element;
// array_descriptions  array copies keep their whole description and field access;
// outer_value_blocks  value blocks named from another field, register or peripheral resolve
//                     where the name is unique; a name held twice stays unresolved and warns.
class StageFixture : public testing::TestWithParam<const char*> {};

TEST_P(StageFixture, ConvertsLikeItsGoldenFile) {
    korvane::test::ExpectMatchesGolden(Convert(GetParam()),
                                       std::string("golden/svd/stages/") + GetParam() + ".txt");
}

INSTANTIATE_TEST_SUITE_P(Mended, StageFixture,
                         testing::Values("peripheral_size", "nested_clusters", "derived_cluster",
                                         "forward_references", "array_descriptions",
                                         "outer_value_blocks"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// An array that cannot be expanded stays one register with a warning; the rest of the device
// expands and derivation runs.
INSTANTIATE_TEST_SUITE_P(Failing, StageFixture, testing::Values("too_few_index_texts"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

}  // namespace
