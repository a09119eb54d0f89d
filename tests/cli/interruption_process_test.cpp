#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/file_tree.hpp"
#include "support/korvane_process.hpp"
#include "support/temp_dir.hpp"

// A run that ends early, by a signal or because the reader of its output went away, removes
// its lock files and staging folders first, at whatever moment it is stopped.
namespace {
namespace fs = std::filesystem;
using korvane::test::RunKorvane;
using korvane::test::TempDir;
using korvane::test::WriteManyPeripheralsDevice;

// Starts the command with standard output and error on `fd`; `other` (the pipe's read end) is
// not the child's to hold open.
pid_t Start(const std::vector<std::string>& arguments, int fd, int other = -1) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
    close(fd);
    if (other >= 0) close(other);
    // The child starts as a shell's command would: SIGPIPE with its default action.
    signal(SIGPIPE, SIG_DFL);
    std::vector<char*> argv{const_cast<char*>(KORVANE_BINARY)};
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(KORVANE_BINARY, argv.data());
    _exit(127);
}

// Lock files and staging folders anywhere below `out`.
std::vector<std::string> LeftBehind(const fs::path& out) {
    std::vector<std::string> left;
    std::error_code error;
    for (fs::recursive_directory_iterator it(out, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name == ".korvane.lock" || name.starts_with(".korvane-staging-")) {
            left.push_back(fs::relative(it->path(), out).string());
        }
    }
    return left;
}

// `korvane build -v ... 2>&1 | head -1`: the first line is read, then the pipe is closed. The
// lines that follow are far more than a pipe holds.
TEST(Interruption, ClosedPipeEndsTheRunCleanly) {
    TempDir temp;
    WriteManyPeripheralsDevice(temp.path() / "large.svd", "LARGE", 1000);
    const fs::path out = temp.path() / "out";
    for (int attempt = 0; attempt < 3; ++attempt) {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t pid =
            Start({"build", "-v", (temp.path() / "large.svd").string(), "-o", out.string()},
                  pipeEnds[1], pipeEnds[0]);
        close(pipeEnds[1]);
        char c = 0;
        while (read(pipeEnds[0], &c, 1) == 1 && c != '\n') {
        }
        close(pipeEnds[0]);
        int raw = 0;
        ASSERT_EQ(waitpid(pid, &raw, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == SIGPIPE) << "attempt " << attempt;
        EXPECT_EQ(LeftBehind(out), std::vector<std::string>()) << "attempt " << attempt;
    }
}

// Three jobs at once, stopped at moments spread over the whole run: while one job cleans up,
// the others go on taking locks and making staging folders.
TEST(Interruption, BatchStoppedAtAnyMomentLeavesNoLockOrStagingFolder) {
    TempDir temp;
    fs::create_directories(temp.path() / "in");
    for (const char* name : {"ONE", "TWO", "THREE"}) {
        WriteManyPeripheralsDevice(temp.path() / "in" / (std::string(name) + ".svd"), name, 300);
    }
    const fs::path out = temp.path() / "out";
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(
        RunKorvane("batch " + (temp.path() / "in").string() + " -o " + out.string() + " -j 3 -q")
            .status,
        0);
    const auto whole = std::chrono::steady_clock::now() - started;
    int stopped = 0;
    for (int run = 0; run < 36; ++run) {
        const int signal = std::vector<int>{SIGINT, SIGTERM, SIGHUP}[run % 3];
        fs::remove_all(out);
        const int devNull = open("/dev/null", O_WRONLY);
        const pid_t pid = Start(
            {"batch", (temp.path() / "in").string(), "-o", out.string(), "-j", "3", "-q"}, devNull);
        close(devNull);
        std::this_thread::sleep_for(whole * (run % 12) / 12);
        kill(pid, signal);
        int raw = 0;
        ASSERT_EQ(waitpid(pid, &raw, 0), pid);
        if (WIFSIGNALED(raw)) {
            ++stopped;
            EXPECT_EQ(WTERMSIG(raw), signal);
        }
        EXPECT_EQ(LeftBehind(out), std::vector<std::string>())
            << "run " << run << ", signal " << signal;
    }
    EXPECT_GT(stopped, 0) << "no run was stopped: the device is too small";
}

}  // namespace
