/*
 * Pins how menu file names are derived from the output settings and how a directory and a file
 * name are joined. The PER name is the source when PER output is on, else the P name when P output
 * is on; with both off, fixed names are used.
 */
#include "render/tree/output_file_names.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace korvane {
namespace {

struct Case {
    bool createPER;
    bool createPandPHs;
    std::string perName;
    std::string pName;
    std::string menu;
    // Unset in the rows whose menu name does not end in a lower-case .men, such as demo and
    // PERDEMO.PER.
    std::optional<std::string> m;
};

TEST(MenuFileNames, DerivedFromThePeripheralOrPFileName) {
    // A leading per becomes men and an ending .per or .p becomes .men, each on its own: demo.per
    // gives demo.men, and per alone gives men. Case counts, so PERDEMO.PER stays as it is.
    const Case cases[] = {
        {true, true, "perdemo.per", "x.p", "mendemo.men", "mendemo.m"},
        {false, true, "ignored.per", "perdemo.p", "mendemo.men", "mendemo.m"},
        {true, false, "demo.per", "x.p", "demo.men", "demo.m"},
        {false, false, "perdemo.per", "perdemo.p", "menufile.men", "menufile.m"},
        {true, true, "demo", "demo.p", "demo", std::nullopt},
        {true, true, "PERDEMO.PER", "x.p", "PERDEMO.PER", std::nullopt},
        {true, true, "per", "x.p", "men", std::nullopt},
        {true, true, "perx.p", "x.p", "menx.men", "menx.m"},
    };
    for (const Case& c : cases) {
        QuarlinXMLCompilationSettings settings;
        settings.createPER = c.createPER;
        settings.createPandPHs = c.createPandPHs;
        settings.outputQuarlinname = c.perName;
        settings.outputPFilename = c.pName;
        const MenuFileNames names = DeriveMenuFileNames(settings);
        EXPECT_EQ(names.menu, c.menu) << c.perName << " " << c.pName;
        EXPECT_EQ(names.m, c.m) << c.perName << " " << c.pName;
    }
}

TEST(OutputFilePath, ReadsWindowsSeparatorsAndKeepsAbsoluteNames) {
    // A backslash separates directories on every platform, and one at the end is not doubled.
    EXPECT_EQ(OutputFilePath(".\\", "perdemo.per"), std::filesystem::path("./perdemo.per"));
    EXPECT_EQ(OutputFilePath("out\\sub\\", "a.p"), std::filesystem::path("out/sub/a.p"));
    EXPECT_EQ(OutputFilePath("out", "a.p"), std::filesystem::path("out/a.p"));
    EXPECT_EQ(OutputFilePath("", "a.p"), std::filesystem::path("a.p"));
    EXPECT_EQ(OutputFilePath("out", "/abs/a.p"), std::filesystem::path("/abs/a.p"));
}

}  // namespace
}  // namespace korvane
