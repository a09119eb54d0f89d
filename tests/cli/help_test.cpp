/*
 * Checks the help and version output and the usage errors of the command line, mostly by calling
 * korvane::cli::run in the test process. One test starts the real binary through a pipe, so that
 * its entry point is covered as well.
 */
#include <cstdio>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "run.hpp"

namespace {

struct Result {
    int status;
    std::string out;
    std::string err;
};

Result runInProcess(std::vector<std::string> args) {
    args.insert(args.begin(), "korvane");
    std::ostringstream out, err;
    const int status = korvane::cli::run(args, out, err);
    return {status, out.str(), err.str()};
}

TEST(CliHelp, VersionAndHelp) {
    const auto version = runInProcess({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("korvane ") + KORVANE_PROJECT_VERSION + "\n");

    const auto help = runInProcess({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage"), std::string::npos) << help.out;
}

TEST(CliHelp, OptionsInGroupsWithValueNamesAndExamples) {
    const auto help = runInProcess({"build", "--help"});
    ASSERT_EQ(help.status, 0);
    // Each heading must stand alone on its line and come after the one before it, so `last` moves
    // forward and the loop checks the order as well as the presence.
    std::size_t last = 0;
    for (const char* group : {"Output:", "Input:", "Value display:", "Layout:", "Header texts:",
                              "Logging:", "Examples:"}) {
        const auto at = help.out.find(std::string("\n") + group + "\n");
        EXPECT_NE(at, std::string::npos) << group << "\n" << help.out;
        EXPECT_GT(at, last) << group;
        last = at;
    }
    for (const char* shown : {"-o,--output DIR", "--schema FILE ", "--log FILE ", "--ph-dir DIR",
                              "--max-warnings N ", "--columns N|auto",
                              "1 to 64 except 6, or auto", "(conversion only)"}) {
        EXPECT_NE(help.out.find(shown), std::string::npos) << shown << "\n" << help.out;
    }
    // Only the header texts are free text.
    EXPECT_EQ(help.out.find(" TEXT"), help.out.find("--title TEXT") + 7) << help.out;
}

TEST(CliHelp, ColumnsHelpAgreesWithItsCheck) {
    // The help says 1 to 64 except 6, or auto; the check takes exactly those.
    for (const char* columns : {"1", "5", "7", "64", "auto"}) {
        // With --help added, an accepted value ends in status 0 without a build, so a.svd need not
        // exist. The refused values below go without it and must fail with the usage status 2.
        EXPECT_EQ(runInProcess({"build", "a.svd", "--columns", columns, "--help"}).status, 0);
    }
    for (const char* columns : {"0", "6", "65", "-1"}) {
        EXPECT_EQ(runInProcess({"build", "a.svd", "--columns", columns}).status, 2) << columns;
    }
}

TEST(CliHelp, UnknownOptionIsAUsageError) {
    EXPECT_EQ(runInProcess({"--no-such-option"}).status, 2);
}

TEST(CliHelp, RunsAsAProcess) {
    FILE* pipe = popen((std::string(KORVANE_BINARY) + " --version").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[256] = {};
    const std::size_t n = fread(buffer, 1, sizeof buffer - 1, pipe);
    // pclose returns the wait status, which is 0 only when the process exited normally with code
    // 0.
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(std::string(buffer, n), std::string("korvane ") + KORVANE_PROJECT_VERSION + "\n");
}

}  // namespace
