#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "support/file_tree.hpp"
#include "support/golden.hpp"
#include "support/korvane_process.hpp"
#include "support/temp_dir.hpp"

// The output set of a run is written all or nothing: a failed, interrupted or refused run
// leaves the previous set byte for byte as it was and no temporary behind; links planted in
// the output folder are replaced, never written through; two runs never mix their files.
namespace {
namespace fs = std::filesystem;
using korvane::test::FileTree;
using korvane::test::ReadFile;
using korvane::test::RunKorvane;
using korvane::test::TempDir;
using korvane::test::WriteManyPeripheralsDevice;

std::string Example(const char* name) {
    return (fs::path(KORVANE_SOURCE_DIR) / "examples" / name).string();
}

std::vector<std::string> Names(const std::map<std::string, std::string>& tree) {
    std::vector<std::string> names;
    for (const auto& [name, content] : tree) names.push_back(name);
    return names;
}

// Where a case runs: `dir` holds the output folder "out" with the previous set in it, a
// victim folder that links point into, and whatever the case sets up.
struct Setting {
    fs::path dir;
    std::string prefix = {};
    int heldLock = -1;  // a lock file the test holds while the run goes
    fs::path out() const { return dir / "out"; }
    fs::path victim() const { return dir / "victim"; }
};

std::string Out(const Setting& s) { return " -o " + s.out().string(); }

void Link(const fs::path& target, const fs::path& link) {
    std::error_code ignored;
    fs::remove_all(link, ignored);
    fs::create_symlink(target, link);
}

enum class Afterwards { PreviousSet, NewSet };

struct Case {
    std::string name;
    std::string previous;  // arguments that write the previous set (without -o)
    // Prepares the setting and gives the arguments of the run.
    std::function<void(Setting&, std::string&)> setUp;
    int status;
    std::vector<std::string> says;  // texts the output must hold
    Afterwards afterwards;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const std::string kBuildPrevious = "build " + Example("acme_mc1.svd") + " --title previous";
const std::string kConvertPrevious = "convert " + Example("acme_mc1.svd");

class OutputSet : public testing::TestWithParam<Case> {};

TEST_P(OutputSet, IsReplacedWhole) {
    const Case& c = GetParam();
    TempDir temp;
    Setting s{temp.path()};
    fs::create_directories(s.victim());
    std::ofstream(s.victim() / "old.ph") << "kept\n";
    std::ofstream(s.victim() / "target.txt") << "kept\n";
    ASSERT_EQ(RunKorvane(c.previous + Out(s)).status, 0);
    std::string arguments;
    c.setUp(s, arguments);
    const auto before = FileTree(s.dir);
    const auto outside = FileTree(s.dir, "out");

    const auto r = RunKorvane(arguments + Out(s), {.errorsApart = false, .shellPrefix = s.prefix});
    if (s.heldLock >= 0) close(s.heldLock);

    EXPECT_EQ(r.status, c.status) << arguments << "\n" << r.output;
    for (const std::string& text : c.says) {
        EXPECT_NE(r.output.find(text), std::string::npos) << text << "\n" << r.output;
    }
    EXPECT_EQ(FileTree(s.dir, "out"), outside);
    // Messages name the files where the user finds them, never the staging folder.
    EXPECT_EQ(r.output.find(".korvane-staging"), std::string::npos) << r.output;
    if (c.afterwards == Afterwards::PreviousSet) {
        EXPECT_EQ(FileTree(s.dir), before);
    } else {
        // The same run into a fresh folder: the output folder holds exactly its set.
        TempDir fresh;
        ASSERT_EQ(RunKorvane(arguments + " -o " + (fresh.path() / "out").string()).status, 0);
        const auto expected = FileTree(fresh.path() / "out");
        const auto actual = FileTree(s.out());
        EXPECT_EQ(Names(actual), Names(expected));
        EXPECT_TRUE(actual == expected) << "the output differs from a run into a fresh folder";
    }
}

Case LinkedFile(const std::string& name, const std::string& file) {
    return Case{name,
                kBuildPrevious,
                [file](Setting& s, std::string& a) {
                    Link(s.victim() / "target.txt", s.out() / file);
                    a = "build " + Example("acme_mc1.svd");
                },
                0,
                {},
                Afterwards::NewSet};
}

INSTANTIATE_TEST_SUITE_P(
    Runs, OutputSet,
    testing::Values(
        Case{"DiskFullKeepsThePreviousSet",
             kBuildPrevious,
             [](Setting& s, std::string& a) {
                 WriteManyPeripheralsDevice(s.dir / "large.svd", "LARGE", 300);
                 // A file size limit with its signal ignored: writes fail as on a full disk.
                 s.prefix = "trap '' XFSZ; ulimit -f 16;";
                 a = "build " + (s.dir / "large.svd").string() + " --name acme_mc1";
             },
             1,
             {"korvane: error: ", "out/peracme_mc1.per: cannot write output file"},
             Afterwards::PreviousSet},
        Case{"DiskFullKeepsThePreviousDocuments",
             kConvertPrevious,
             [](Setting& s, std::string& a) {
                 WriteManyPeripheralsDevice(s.dir / "large.svd", "LARGE", 300);
                 s.prefix = "trap '' XFSZ; ulimit -f 4;";
                 a = "convert " + (s.dir / "large.svd").string();
             },
             1,
             {"korvane: error: ", "cannot write"},
             Afterwards::PreviousSet},
        Case{"LockHeldByAnotherRun",
             kBuildPrevious,
             [](Setting& s, std::string& a) {
                 s.heldLock = open((s.out() / ".korvane.lock").c_str(), O_RDWR | O_CREAT, 0644);
                 flock(s.heldLock, LOCK_EX);
                 a = "build " + Example("acme_mc1.svd");
             },
             1,
             {"out: another korvane run is writing into this folder (it holds ",
              ".korvane.lock). Nothing was changed"},
             Afterwards::PreviousSet},
        Case{"LockFileIsALink",
             kBuildPrevious,
             [](Setting& s, std::string& a) {
                 Link(s.victim() / "target.txt", s.out() / ".korvane.lock");
                 a = "build " + Example("acme_mc1.svd");
             },
             1,
             {".korvane.lock: cannot create the lock file"},
             Afterwards::PreviousSet},
        Case{"PhFolderIsALink",
             kBuildPrevious,
             [](Setting& s, std::string& a) {
                 Link(s.victim(), s.out() / "ph");
                 a = "build " + Example("acme_mc1.svd");
             },
             1,
             {"ph: is a symbolic link, not a folder: refused. Nothing was changed"},
             Afterwards::PreviousSet},
        Case{"PhFolderIsAFile",
             kBuildPrevious,
             [](Setting& s, std::string& a) {
                 fs::remove_all(s.out() / "ph");
                 std::ofstream(s.out() / "ph") << "a file\n";
                 a = "build " + Example("acme_mc1.svd");
             },
             1,
             {"ph: is not a folder: refused. Nothing was changed"},
             Afterwards::PreviousSet},
        Case{"NestedPhFolderBelowALink",
             kBuildPrevious,
             [](Setting& s, std::string& a) {
                 Link(s.victim(), s.out() / "deep");
                 a = "build " + Example("acme_mc1.svd") + " --ph-dir deep/ph";
             },
             1,
             {"deep: is a symbolic link, not a folder: refused"},
             Afterwards::PreviousSet},
        Case{"FifoAtTheMenuFile",
             kBuildPrevious,
             [](Setting& s, std::string& a) {
                 fs::remove(s.out() / "menacme_mc1.men");
                 mkfifo((s.out() / "menacme_mc1.men").c_str(), 0644);
                 a = "build " + Example("acme_mc1.svd");
             },
             1,
             {"menacme_mc1.men': something that is not a regular file stands there"},
             Afterwards::PreviousSet},
        LinkedFile("LinkAtThePeripheralFile", "peracme_mc1.per"),
        LinkedFile("LinkAtThePFile", "peracme_mc1.p"),
        LinkedFile("LinkAtTheMenuFile", "menacme_mc1.men"),
        LinkedFile("LinkAtTheMFile", "menacme_mc1.m"), LinkedFile("LinkAtAPhFile", "ph/gpioa.ph"),
        Case{"LinkedOldPhFileIsRemovedNotItsTarget",
             // A set with a PH file that the new one lacks, linked away before the rebuild.
             "build " + Example("acme_mc2.svd") + " --name acme_mc1",
             [](Setting& s, std::string& a) {
                 Link(s.victim() / "old.ph", s.out() / "ph" / "wdt.ph");
                 a = "build " + Example("acme_mc1.svd");
             },
             0,
             {},
             Afterwards::NewSet},
        Case{"LinkAtTheTopDocument",
             kConvertPrevious,
             [](Setting& s, std::string& a) {
                 Link(s.victim() / "target.txt", s.out() / "top.xml");
                 a = "convert " + Example("acme_mc2.svd");
             },
             0,
             {},
             Afterwards::NewSet},
        Case{"LinkAtAModuleDocument",
             kConvertPrevious,
             [](Setting& s, std::string& a) {
                 Link(s.victim() / "target.txt", s.out() / "xml0.xml");
                 a = "convert " + Example("acme_mc2.svd");
             },
             0,
             {},
             Afterwards::NewSet},
        Case{"DocumentsOfALargerDeviceAreReplaced",
             "convert " + (fs::path(KORVANE_SOURCE_DIR) / "examples" / "acme_mc1.svd").string(),
             [](Setting& s, std::string& a) {
                 // Left beside the new documents, they would join the device on compile.
                 std::ofstream(s.out() / "xml41.xml") << "<IPCore/>\n";
                 a = "convert " + Example("acme_mc2.svd");
             },
             0,
             {},
             Afterwards::NewSet}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// A log that --log names replaces a link standing there; the link's target is not written.
TEST(OutputSet, LogReplacesALinkStandingAtIt) {
    TempDir temp;
    const fs::path target = temp.path() / "target.txt";
    std::ofstream(target) << "kept\n";
    fs::create_directories(temp.path() / "logs");
    fs::create_symlink(target, temp.path() / "logs" / "run.log");
    const auto r =
        RunKorvane("build " + Example("acme_mc1.svd") + " -o " + (temp.path() / "out").string() +
                   " --log " + (temp.path() / "logs" / "run.log").string());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(ReadFile(target), "kept\n");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(temp.path() / "logs" / "run.log")));
    EXPECT_TRUE(ReadFile(temp.path() / "logs" / "run.log").starts_with("SVD Version "));
    EXPECT_EQ(Names(FileTree(temp.path() / "logs")), std::vector<std::string>{"run.log"});
}

// Starts the command without a shell; its output goes to `log`.
pid_t Start(const std::vector<std::string>& arguments, const fs::path& log) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
    setenv("SOURCE_DATE_EPOCH", "1767225600", 1);
    std::vector<char*> argv{const_cast<char*>(KORVANE_BINARY)};
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(KORVANE_BINARY, argv.data());
    _exit(127);
}

bool StagingFolderIn(const fs::path& out) {
    std::error_code error;
    for (fs::directory_iterator it(out, error), end; !error && it != end; it.increment(error)) {
        if (it->path().filename().string().starts_with(".korvane-staging-")) return true;
    }
    return false;
}

// A run interrupted while it writes its files leaves the previous set and no temporary.
TEST(OutputSet, InterruptedRunLeavesThePreviousSet) {
    for (const int signal : {SIGTERM, SIGINT}) {
        TempDir temp;
        const fs::path out = temp.path() / "out";
        ASSERT_EQ(RunKorvane(kBuildPrevious + " -o " + out.string()).status, 0);
        WriteManyPeripheralsDevice(temp.path() / "large.svd", "LARGE", 3000);
        const auto before = FileTree(out);

        const pid_t pid = Start({"build", (temp.path() / "large.svd").string(), "-o", out.string(),
                                 "--name", "acme_mc1", "-q"},
                                temp.path() / "run.txt");
        // Interrupted once the new files are being written, not before.
        int raw = 0;
        bool seen = false;
        while (!seen && waitpid(pid, &raw, WNOHANG) == 0) {
            seen = StagingFolderIn(out);
            if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(seen) << "the run ended before it was interrupted: enlarge the device\n"
                          << ReadFile(temp.path() / "run.txt");
        kill(pid, signal);
        ASSERT_EQ(waitpid(pid, &raw, 0), pid);

        EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == signal)
            << ReadFile(temp.path() / "run.txt");
        EXPECT_EQ(Names(FileTree(out)), Names(before));
        EXPECT_TRUE(FileTree(out) == before) << "the previous set was changed";
    }
}

// A staging folder that a killed run (SIGKILL: no cleanup) left behind goes with the next run.
TEST(OutputSet, NextRunRemovesWhatAKilledRunLeft) {
    TempDir temp;
    const fs::path out = temp.path() / "out";
    fs::create_directories(out / ".korvane-staging-Ab12Cd" / "ph");
    std::ofstream(out / ".korvane-staging-Ab12Cd" / "ph" / "half.ph") << "half";
    const auto r = RunKorvane("build " + Example("acme_mc1.svd") + " -o " + out.string());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(StagingFolderIn(out));
    EXPECT_FALSE(fs::exists(out / ".korvane.lock"));
}

// Two runs into one folder at once: each either builds or stops at the lock, and the folder
// holds one whole set, never two bodies or two headers in a PH file.
TEST(OutputSet, TwoRunsAtOnceNeverMixTheirFiles) {
    TempDir fresh;
    // Hundreds of PH files: the two runs write them at the same time.
    const fs::path svd = fresh.path() / "large.svd";
    WriteManyPeripheralsDevice(svd, "LARGE", 300);
    ASSERT_EQ(RunKorvane("build " + svd.string() + " -o " + (fresh.path() / "out").string()).status,
              0);
    const auto expected = FileTree(fresh.path() / "out");
    for (int attempt = 0; attempt < 5; ++attempt) {
        TempDir temp;
        const fs::path out = temp.path() / "out";
        const std::vector<std::string> arguments{"build", svd.string(), "-o", out.string()};
        const pid_t first = Start(arguments, temp.path() / "first.txt");
        const pid_t second = Start(arguments, temp.path() / "second.txt");
        int built = 0;
        for (const auto& [pid, log] : {std::pair{first, temp.path() / "first.txt"},
                                       std::pair{second, temp.path() / "second.txt"}}) {
            int raw = 0;
            ASSERT_EQ(waitpid(pid, &raw, 0), pid);
            ASSERT_TRUE(WIFEXITED(raw));
            if (WEXITSTATUS(raw) == 0) {
                ++built;
            } else {
                EXPECT_EQ(WEXITSTATUS(raw), 1);
                EXPECT_NE(ReadFile(log).find("another korvane run is writing into this folder"),
                          std::string::npos)
                    << ReadFile(log);
            }
        }
        EXPECT_GE(built, 1);
        const auto actual = FileTree(out);
        EXPECT_EQ(Names(actual), Names(expected));
        EXPECT_TRUE(actual == expected) << "attempt " << attempt << ": the files differ";
    }
}

// Output folders of a batch are named after the inputs' stems; a name made for a second input
// of one stem is never the stem of another input.
TEST(OutputSet, BatchFolderNamesAreFreeOfEveryStem) {
    TempDir temp;
    const fs::path in = temp.path() / "in";
    fs::create_directories(in / "a");
    fs::copy_file(Example("acme_mc1.svd"), in / "STM32F401.svd");
    fs::copy_file(Example("acme_mc2.svd"), in / "a" / "STM32F401.svd");
    fs::copy_file(Example("acme_mc1.svd"), in / "STM32F401-2.svd");
    const auto r = RunKorvane("batch " + in.string() + " -o " + (temp.path() / "out").string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Built 3 of 3 files, 0 failed"), std::string::npos) << r.output;

    // Each folder holds exactly the set of one input.
    const std::pair<const char*, fs::path> folders[] = {
        {"STM32F401", in / "STM32F401.svd"},
        {"STM32F401-2", in / "STM32F401-2.svd"},
        {"STM32F401-3", in / "a" / "STM32F401.svd"}};
    for (const auto& [folder, svd] : folders) {
        TempDir single;
        ASSERT_EQ(
            RunKorvane("build " + svd.string() + " -o " + (single.path() / "out").string()).status,
            0);
        EXPECT_TRUE(FileTree(temp.path() / "out" / folder) == FileTree(single.path() / "out"))
            << folder;
    }
    EXPECT_EQ(Names(FileTree(temp.path() / "out", "")).size(),
              3 + FileTree(temp.path() / "out" / "STM32F401").size() +
                  FileTree(temp.path() / "out" / "STM32F401-2").size() +
                  FileTree(temp.path() / "out" / "STM32F401-3").size());
}

}  // namespace
