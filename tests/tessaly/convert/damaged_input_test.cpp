#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "korvane/exception.hpp"
#include "korvane/quarlin_xml.hpp"
#include "support/block_balance.hpp"
#include "support/golden.hpp"
#include "support/temp_dir.hpp"
#include "svd_mutations.hpp"
#include "tessaly/builtin_schema.hpp"
#include "tessaly/svd_to_xml_converter.hpp"
#include "tessaly/svd_to_xml_converter_exception.hpp"

namespace {

namespace fs = std::filesystem;

// Texts of the standard library's own exceptions: a message holding one leaked from a place
// that should have named the problem in the input.
std::string Shown(const std::string& text) {
    return text.size() > 300 ? text.substr(0, 300) + "..." : text;
}

void ExpectUserMessage(const std::string& message, const std::string& label) {
    EXPECT_FALSE(message.empty()) << label << ": empty message";
    for (const std::string_view internal :
         {"basic_string", "vector::", "map::at", "bad_alloc", "bad_optional", "bad_variant", "stoi",
          "stoul", "stoll", "stod", "std::"}) {
        EXPECT_EQ(message.find(internal), std::string::npos)
            << label << ": internal failure text in \"" << Shown(message) << "\"";
    }
}

// Files below `root` other than the input and its log that lie outside `out`.
std::vector<std::string> StrayFiles(const fs::path& root, const fs::path& out,
                                    const std::set<fs::path>& allowed) {
    std::vector<std::string> stray;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_directory()) continue;
        const fs::path relative = entry.path().lexically_relative(out);
        if (!relative.empty() && *relative.begin() != "..") continue;
        if (allowed.count(entry.path()) == 0) stray.push_back(entry.path().string());
    }
    return stray;
}

// Lines of the written files that a debugger could not read: an odd number of double quotes
// (a text broken or left open) or a byte outside 7-bit ASCII.
std::vector<std::string> BrokenOutputLines(const fs::path& out) {
    std::vector<std::string> broken;
    if (!fs::exists(out)) return broken;
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
        if (!entry.is_regular_file()) continue;
        const std::string text = korvane::test::ReadFile(entry.path());
        std::size_t line = 1;
        std::size_t quotes = 0;
        bool wide = false;
        for (const char c : text) {
            if (static_cast<unsigned char>(c) >= 0x80) wide = true;
            if (c == '"') ++quotes;
            if (c != '\n') continue;
            if (quotes % 2 != 0 || wide) {
                broken.push_back(entry.path().filename().string() + ":" + std::to_string(line));
            }
            ++line;
            quotes = 0;
            wide = false;
        }
    }
    return broken;
}

// Converts the document, and when that succeeds loads and compiles it: every failure must be
// one of the two library errors with a message, and nothing may be written outside the
// output directory.
void ExpectHandledCleanly(const korvane::test::DamagedSvd& damaged, std::size_t variant) {
    SCOPED_TRACE(damaged.label);
    korvane::test::TempDir temp;
    fs::create_directories(temp.path() / "in");
    const fs::path svd = temp.path() / "in" / "device.svd";
    {
        std::ofstream file(svd, std::ios::binary);
        file << damaged.text;
    }
    const fs::path out = temp.path() / "a" / "b" / "out";
    korvane::QuarlinXMLCompilationSettings settings;
    settings.outputPath = out.string();
    settings.outputQuarlinname = "perdevice.per";
    settings.outputPFilename = "perdevice.p";
    settings.outputPhDirectory = "ph";
    // The options take turns so that every path of the writers sees damaged input.
    settings.useRepeatCommands = variant % 2 == 1;
    const bool upperCase = variant % 3 == 1;
    const auto labelMode = static_cast<std::int32_t>(variant % 3);
    korvane::MessageQueue messages;
    std::mutex mutex;
    tessaly::SvdToXmlConverter converter(settings);
    bool converted = false;
    try {
        converter.convertToXMLWithSchemaText(svd.string(), tessaly::BuiltinSvdSchema(), &messages,
                                             &mutex, upperCase, labelMode);
        converted = true;
    } catch (const tessaly::SvdToXmlConverterException& e) {
        ExpectUserMessage(e.Message.value_or(""), damaged.label);
    } catch (const std::exception& e) {
        ADD_FAILURE() << damaged.label << ": conversion let through \"" << Shown(e.what()) << "\"";
    } catch (...) {
        ADD_FAILURE() << damaged.label << ": conversion let through an unknown exception";
    }
    if (converted) {
        try {
            korvane::QuarlinXML model;
            model.LoadXMLs(converter.m_XMLs, converter.m_XMLsNames, converter.m_TopXML,
                           converter.m_TopXMLID.value_or("device"), converter.m_ExportNotice,
                           &messages, &mutex, "perdevice.p");
            model.compileAndWrite(settings, &messages, &mutex, "test");
            EXPECT_EQ(BrokenOutputLines(out), std::vector<std::string>{});
            korvane::test::ExpectBalancedOutputFiles(out);
        } catch (const korvane::QuarlinXMLException& e) {
            ExpectUserMessage(e.Message, damaged.label);
        } catch (const std::exception& e) {
            ADD_FAILURE() << damaged.label << ": compilation let through \"" << Shown(e.what())
                          << "\"";
        } catch (...) {
            ADD_FAILURE() << damaged.label << ": compilation let through an unknown exception";
        }
    }
    EXPECT_EQ(StrayFiles(temp.path(), out, {svd, temp.path() / "in" / "svdlog.log"}),
              std::vector<std::string>{});
}

std::vector<std::string> Fixtures() {
    std::vector<std::string> fixtures = {"examples/acme_mc1.svd", "examples/acme_mc2.svd"};
    std::vector<std::string> data;
    for (const auto& entry :
         fs::recursive_directory_iterator(korvane::test::TestPath("data/svd"))) {
        if (entry.path().extension() == ".svd") {
            data.push_back(
                "tests/" +
                entry.path().lexically_relative(korvane::test::TestPath("")).generic_string());
        }
    }
    std::sort(data.begin(), data.end());
    fixtures.insert(fixtures.end(), data.begin(), data.end());
    return fixtures;
}

class DamagedFixture : public testing::TestWithParam<std::string> {};

// Every damaged form of a fixture is converted and compiled without escaping failure,
// crash, hang or stray file.
TEST_P(DamagedFixture, FailsCleanlyOrCompiles) {
    const std::string text = korvane::test::ReadFile(fs::path(KORVANE_SOURCE_DIR) / GetParam());
    ASSERT_FALSE(text.empty());
    const auto variants = korvane::test::DamagedVariants(GetParam(), text);
    EXPECT_GE(variants.size(), 20u);
    for (std::size_t i = 0; i < variants.size(); ++i) ExpectHandledCleanly(variants[i], i);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DamagedFixture, testing::ValuesIn(Fixtures()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

// Documents made to stress one limit each: nesting depth, array sizes, entity expansion.
TEST(DamagedInput, HandMadeDocumentsFailCleanlyOrCompile) {
    const auto documents = korvane::test::HandMadeDamage();
    for (std::size_t i = 0; i < documents.size(); ++i) ExpectHandledCleanly(documents[i], i);
}

// Loads and compiles the documents; failures must be korvane's error with a message, and the
// written files must stay inside the output directory and be readable.
void ExpectLoadedCleanly(const std::string& label, const std::vector<std::string>& xmls,
                         const std::vector<std::string>& names, const std::string& top,
                         std::size_t variant) {
    SCOPED_TRACE(label);
    korvane::test::TempDir temp;
    const fs::path out = temp.path() / "a" / "b" / "out";
    korvane::QuarlinXMLCompilationSettings settings;
    settings.outputPath = out.string();
    settings.outputQuarlinname = "perdevice.per";
    settings.outputPFilename = "perdevice.p";
    settings.outputPhDirectory = "ph";
    settings.useRepeatCommands = variant % 2 == 1;
    korvane::MessageQueue messages;
    std::mutex mutex;
    try {
        korvane::QuarlinXML model;
        model.LoadXMLs(xmls, names, top, "device", "", &messages, &mutex, "perdevice.p");
        model.compileAndWrite(settings, &messages, &mutex, "test");
        EXPECT_EQ(BrokenOutputLines(out), std::vector<std::string>{});
        korvane::test::ExpectBalancedOutputFiles(out);
    } catch (const korvane::QuarlinXMLException& e) {
        ExpectUserMessage(e.Message, label);
    } catch (const std::exception& e) {
        ADD_FAILURE() << label << ": loading let through \"" << Shown(e.what()) << "\"";
    } catch (...) {
        ADD_FAILURE() << label << ": loading let through an unknown exception";
    }
    EXPECT_EQ(StrayFiles(temp.path(), out, {}), std::vector<std::string>{});
}

// Intermediate documents written by hand can hold what the converter never writes: each damaged
// form of the converted example is loaded and compiled in place of the sound one.
TEST(DamagedInput, DamagedIntermediateDocumentsFailCleanlyOrCompile) {
    korvane::QuarlinXMLCompilationSettings settings;
    tessaly::SvdToXmlConverter converter(settings);
    converter.convertToXMLWithSchemaText(
        (fs::path(KORVANE_SOURCE_DIR) / "examples/acme_mc1.svd").string(),
        tessaly::BuiltinSvdSchema(), nullptr, nullptr, false, 0);
    ASSERT_GE(converter.m_XMLs.size(), 3u);
    std::size_t variant = 0;
    for (std::size_t doc = 0; doc < 3; ++doc) {
        for (const auto& damaged : korvane::test::DamagedIntermediateVariants(
                 "IPCore " + converter.m_XMLsNames[doc], converter.m_XMLs[doc])) {
            std::vector<std::string> xmls = converter.m_XMLs;
            xmls[doc] = damaged.text;
            ExpectLoadedCleanly(damaged.label, xmls, converter.m_XMLsNames, converter.m_TopXML,
                                variant++);
        }
    }
    for (const auto& damaged :
         korvane::test::DamagedIntermediateVariants("Top", converter.m_TopXML)) {
        ExpectLoadedCleanly(damaged.label, converter.m_XMLs, converter.m_XMLsNames, damaged.text,
                            variant++);
    }
}

// Converts an SVD text into a loaded model; false when either step refuses it (with one of
// the two library errors, which the other tests check).
bool LoadSvdText(const std::string& text, const fs::path& dir, korvane::QuarlinXML& model) {
    const fs::path svd = dir / "device.svd";
    {
        std::ofstream file(svd, std::ios::binary);
        file << text;
    }
    korvane::QuarlinXMLCompilationSettings settings;
    tessaly::SvdToXmlConverter converter(settings);
    try {
        converter.convertToXMLWithSchemaText(svd.string(), tessaly::BuiltinSvdSchema(), nullptr,
                                             nullptr, false, 0);
        model.LoadXMLs(converter.m_XMLs, converter.m_XMLsNames, converter.m_TopXML,
                       converter.m_TopXMLID.value_or("device"), converter.m_ExportNotice, nullptr,
                       nullptr, "perfamily.p");
    } catch (const tessaly::SvdToXmlConverterException&) {
        return false;
    } catch (const korvane::QuarlinXMLException&) {
        return false;
    }
    return true;
}

// A damaged second device merged into a sound first one: the merge and the compilation fail
// cleanly or give readable files inside the output directory.
TEST(DamagedInput, DamagedDeviceMergesCleanly) {
    const std::string sound =
        korvane::test::ReadFile(fs::path(KORVANE_SOURCE_DIR) / "examples/acme_mc1.svd");
    const auto variants = korvane::test::DamagedVariants(
        "merge", korvane::test::ReadFile(fs::path(KORVANE_SOURCE_DIR) / "examples/acme_mc2.svd"));
    std::size_t merged = 0;
    // Every third variant keeps the run short; the choice is the same at every run.
    for (std::size_t i = 0; i < variants.size(); i += 3) {
        SCOPED_TRACE(variants[i].label);
        korvane::test::TempDir temp;
        korvane::QuarlinXML first;
        korvane::QuarlinXML second;
        ASSERT_TRUE(LoadSvdText(sound, temp.path(), first));
        if (!LoadSvdText(variants[i].text, temp.path(), second)) continue;
        const fs::path out = temp.path() / "a" / "b" / "out";
        korvane::QuarlinXMLCompilationSettings settings;
        settings.outputPath = out.string();
        settings.outputQuarlinname = "perfamily.per";
        settings.outputPFilename = "perfamily.p";
        settings.outputPhDirectory = "ph";
        settings.inputsSize = 2;
        settings.useRepeatCommands = i % 2 == 1;
        try {
            first.UpdateFrom(second);
            first.compileAndWrite(settings, nullptr, nullptr, "test");
            ++merged;
            EXPECT_EQ(BrokenOutputLines(out), std::vector<std::string>{});
            korvane::test::ExpectBalancedOutputFiles(out);
        } catch (const korvane::QuarlinXMLException& e) {
            ExpectUserMessage(e.Message, variants[i].label);
        } catch (const std::exception& e) {
            ADD_FAILURE() << variants[i].label << ": merging let through \"" << Shown(e.what())
                          << "\"";
        }
        EXPECT_EQ(StrayFiles(temp.path(), out, {temp.path() / "device.svd"}),
                  std::vector<std::string>{});
    }
    EXPECT_GT(merged, 20u);
}

// The mutations are the same at every run, so a failure can be replayed by its label.
TEST(DamagedInput, MutationsAreDeterministic) {
    const std::string text =
        korvane::test::ReadFile(fs::path(KORVANE_SOURCE_DIR) / "examples/acme_mc1.svd");
    const auto first = korvane::test::DamagedVariants("x", text);
    const auto second = korvane::test::DamagedVariants("x", text);
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].label, second[i].label);
        EXPECT_EQ(first[i].text, second[i].text);
    }
}

// The element finder pairs nested elements of one tag and swaps only true siblings.
TEST(DamagedInput, ElementFinderMatchesNestedTags) {
    const std::string text = "<a><c/><b><c>1</c><c><c>2</c></c></b><cx>3</cx></a>";
    struct Case {
        const char* tag;
        std::size_t occurrence;
        const char* element;
    };
    for (const Case& c : std::vector<Case>{{"c", 0, "<c/>"},
                                           {"c", 1, "<c>1</c>"},
                                           {"c", 2, "<c><c>2</c></c>"},
                                           {"c", 3, "<c>2</c>"},
                                           {"cx", 0, "<cx>3</cx>"},
                                           {"b", 0, "<b><c>1</c><c><c>2</c></c></b>"}}) {
        const auto span = korvane::test::FindElement(text, c.tag, c.occurrence);
        ASSERT_TRUE(span) << c.tag << c.occurrence;
        EXPECT_EQ(text.substr(span->begin, span->end - span->begin), c.element);
    }
    EXPECT_FALSE(korvane::test::FindElement(text, "c", 4));
    EXPECT_EQ(korvane::test::ReplaceContent(text, "cx", 0, "9"),
              "<a><c/><b><c>1</c><c><c>2</c></c></b><cx>9</cx></a>");
}

}  // namespace
