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

TEST(CliHelp, UnknownOptionIsAUsageError) {
    EXPECT_EQ(runInProcess({"--no-such-option"}).status, 2);
}

TEST(CliHelp, RunsAsAProcess) {
    FILE* pipe = popen((std::string(KORVANE_BINARY) + " --version").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[256] = {};
    const std::size_t n = fread(buffer, 1, sizeof buffer - 1, pipe);
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(std::string(buffer, n), std::string("korvane ") + KORVANE_PROJECT_VERSION + "\n");
}

}  // namespace
