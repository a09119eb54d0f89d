/*
 * Runs the description heuristics over the texts of real SVD files and checks properties that must
 * hold whatever the text says, not exact results. Descriptions parses one file and returns its
 * distinct description texts, which Collect gathers from the element tree. The test then puts each
 * text through sentence cutting and state extraction, and ExpectWritable checks the length and the
 * 7-bit form of what comes out.
 */
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "prepare/description/state_markers.hpp"
#include "prepare/description/utility.hpp"
#include "text/ascii_text.hpp"
#include "text/utf8_text.hpp"
#include "support/shared_svd.hpp"

namespace korvane {
namespace {

void Collect(xmlNode* node, std::vector<std::string>& out) {
    for (; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        if (xmlStrcmp(node->name, BAD_CAST "description") == 0) {
            // The returned string is a fresh allocation owned by the caller, hence the copy into
            // out followed by xmlFree.
            xmlChar* text = xmlNodeGetContent(node);
            out.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
            xmlFree(text);
        }
        Collect(node->children, out);
    }
}

std::vector<std::string> Descriptions(const std::filesystem::path& svd) {
    std::vector<std::string> out;
    xmlDoc* doc = xmlReadFile(svd.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_HUGE);
    // An unreadable file gives an empty list, which the test reports through its check for
    // emptiness.
    if (doc == nullptr) return out;
    Collect(xmlDocGetRootElement(doc), out);
    xmlFreeDoc(doc);
    // std::unique removes only adjacent duplicates, so equal texts have to be brought together
    // first.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Where char is signed, the byte 0xC3 is negative and would pass the comparison without the cast.
bool IsSevenBit(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// What a writer puts into a file from a heuristic's result must be 7-bit and within its limit.
void ExpectWritable(const std::string& text, std::size_t limit, const std::string& from) {
    EXPECT_LE(CodePointCount(text), limit) << "from \"" << from << "\"";
    EXPECT_TRUE(IsSevenBit(ToAscii7(text))) << "from \"" << from << "\"";
}

TEST(UtilityOnVendorDescriptions, EveryHeuristicReturnsBoundedWritableText) {
    KORVANE_REQUIRE_SHARED_SVD();
    std::size_t seen = 0;
    for (const auto& svd : test::SharedSvdFiles()) {
        SCOPED_TRACE(svd.filename().string());
        const std::vector<std::string> descriptions = Descriptions(svd);
        EXPECT_FALSE(descriptions.empty());
        for (const std::string& d : descriptions) {
            ++seen;
            const std::string line = Utility::GetFirstSentenceFromString(d, true);
            EXPECT_LE(line.size(), d.size());
            ExpectWritable(Utility::CutSentences(line, 244), 244, d);
            const std::string choice = Utility::GetFirstSentenceFromString(d, false);
            EXPECT_LE(choice.size(), d.size());
            ExpectWritable(Utility::CutSentences(choice, 50), 50, d);

            // Real descriptions never drive the matcher into its limits, so no vendor text
            // silently loses its values.
            const auto pair = HasTwoStateMarkersOnOneLine(d);
            ASSERT_TRUE(pair.has_value()) << "limit hit on \"" << d << "\"";
            ASSERT_TRUE(FindStateMarkerStarts(d).has_value()) << "limit hit on \"" << d << "\"";
            EXPECT_EQ(Utility::DoesDescriptionContainStates(d), *pair);
            if (!*pair) continue;
            for (const std::int32_t width : {1, 2, 8, 64}) {
                // Shifting a 64-bit one by 64 is undefined, so the widest case takes all ones
                // directly; width 8 gives 256 - 1 = 255.
                const std::uint64_t maximum =
                    width == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1;
                const auto states = Utility::ExtractStatesFromDescription(d, width);
                for (std::size_t k = 0; k < states.size(); ++k) {
                    EXPECT_LE(states[k].first, maximum) << "from \"" << d << "\"";
                    // Strictly ascending values also prove that no value is returned twice.
                    if (k > 0) {
                        EXPECT_LT(states[k - 1].first, states[k].first);
                    }
                    ExpectWritable(states[k].second, Utility::max_choice_length, d);
                }
            }
        }
    }
    // With an empty file list the loops above check nothing, and this line turns that into a
    // failure.
    EXPECT_GT(seen, 0u);
}

}  // namespace
}  // namespace korvane
