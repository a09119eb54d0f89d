/*
 * Builds real vendor SVD files by starting the korvane binary through a pipe and expects exit
 * status 0. Both tests share runQuiet, which returns the status and collects the output for the
 * failure message, and both write into a temporary folder. VendorBuild takes fixed file names,
 * alone or in pairs, while VendorQuirks takes whatever its folder holds and also asks for a .per
 * file. Absent vendor files lead to a skip, not a failure.
 */
#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/shared_svd.hpp"
#include "support/temp_dir.hpp"

namespace {
namespace fs = std::filesystem;

int runQuiet(const std::string& arguments, std::string& output) {
    // Error output is merged into the pipe, so the text shown on a failure holds the messages too.
    FILE* pipe = popen((std::string(KORVANE_BINARY) + " " + arguments + " -q 2>&1").c_str(), "r");
    if (pipe == nullptr) return -1;
    char buffer[4096];
    // Reads to the end before pclose, because a command with more output than the pipe holds would
    // otherwise block or be cut off by a closed pipe.
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    const int raw = pclose(pipe);
    // A command ended by a signal has no exit status. It gives -1, as a failed popen does, and so
    // cannot pass for success.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Each vendor file, and each family pair, builds with the built-in schema and exits 0.
class VendorBuild : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(VendorBuild, ExitsZero) {
    KORVANE_REQUIRE_SHARED_SVD();
    std::string files;
    for (const auto& name : GetParam()) {
        const auto path = korvane::test::SharedSvdDir() / name;
        // One absent file skips the whole entry, so a pair is not built from just one half.
        if (!fs::exists(path)) GTEST_SKIP() << path << " is absent";
        // The files of a pair go into a single build command, separated by blanks.
        files += path.string() + " ";
    }
    korvane::test::TempDir out;
    std::string output;
    EXPECT_EQ(runQuiet("build " + files + "-o " + out.path().string(), output), 0) << output;
}

// Every file of the quirks folder (unusual forms that the format allows) builds on its own and
// exits 0; files added to the folder later are taken too.
TEST(VendorQuirks, EveryFileBuildsAndExitsZero) {
    if (!fs::is_directory(korvane::test::SharedSvdQuirksDir())) {
        GTEST_SKIP() << "vendor SVD folder " << korvane::test::SharedSvdQuirksDir()
                     << " is absent; skipping the test on real files";
    }
    const auto files = korvane::test::SharedSvdQuirkFiles();
    // A folder that exists but yields no files fails here; otherwise the loop would check nothing
    // and the test would pass.
    EXPECT_FALSE(files.empty());
    for (const fs::path& path : files) {
        SCOPED_TRACE(path.filename().string());
        korvane::test::TempDir out;
        std::string output;
        EXPECT_EQ(runQuiet("build " + path.string() + " -o " + out.path().string(), output), 0)
            << output;
        bool peripheralFile = false;
        for (const auto& entry : fs::directory_iterator(out.path())) {
            // Exit status 0 alone would not show that anything was written, so at least one .per
            // file must lie directly in the output folder.
            peripheralFile = peripheralFile || entry.path().extension() == ".per";
        }
        EXPECT_TRUE(peripheralFile) << output;
    }
}

// Test names may hold only letters, digits and underscores. The pair STM32F401.svd and
// STM32F411.svd becomes STM32F401_STM32F411, and LPC176x5x_v0.2.svd becomes LPC176x5x_v0_2.
std::string caseName(const ::testing::TestParamInfo<std::vector<std::string>>& info) {
    std::string name;
    for (const auto& file : info.param) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can have.
        for (char c : fs::path(file).stem().string()) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        name += "_";
    }
    return name.substr(0, name.size() - 1);
}

INSTANTIATE_TEST_SUITE_P(
    SharedSvd, VendorBuild,
    ::testing::Values(std::vector<std::string>{"ARM_Sample.svd"},
                      std::vector<std::string>{"ATSAMD21E18A.svd"},
                      std::vector<std::string>{"ATSAMD21G18A.svd"},
                      std::vector<std::string>{"LPC176x5x_v0.2.svd"},
                      std::vector<std::string>{"MK20D5.svd"},
                      std::vector<std::string>{"STM32F401.svd"},
                      std::vector<std::string>{"STM32F411.svd"},
                      std::vector<std::string>{"TM4C123GH6PM.svd"},
                      std::vector<std::string>{"XMC4500.svd"},
                      std::vector<std::string>{"esp32c3.svd"},
                      std::vector<std::string>{"k210.svd"},
                      std::vector<std::string>{"nrf52833.svd"},
                      std::vector<std::string>{"nrf52840.svd"},
                      std::vector<std::string>{"rp2040.svd"},
                      std::vector<std::string>{"STM32F401.svd", "STM32F411.svd"},
                      std::vector<std::string>{"ATSAMD21E18A.svd", "ATSAMD21G18A.svd"},
                      std::vector<std::string>{"nrf52833.svd", "nrf52840.svd"}),
    caseName);

}  // namespace
