#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "support/fault_shim.hpp"
#include "support/file_tree.hpp"
#include "support/golden.hpp"
#include "support/korvane_process.hpp"
#include "support/temp_dir.hpp"

// Names, links and races that once made a run write outside its folder, delete a file that
// was not its own, replace an input or leave a mixed set: batch job names, linked job folders,
// folders swapped during the commit, PH files of other builds, moves that fail midway, the
// log's place, the lock of a run that just ended, and reading a folder while it is rewritten.
namespace {
namespace fs = std::filesystem;
using korvane::test::FaultShimPrefix;
using korvane::test::FileTree;
using korvane::test::ReadFile;
using korvane::test::RunKorvane;
using korvane::test::TempDir;

std::string Example(const char* name) {
    return (fs::path(KORVANE_SOURCE_DIR) / "examples" / name).string();
}

// The PH files that a P file includes, relative to its folder.
std::vector<std::string> Included(const fs::path& pFile) {
    std::vector<std::string> included;
    std::istringstream lines(ReadFile(pFile));
    for (std::string line; std::getline(lines, line);) {
        const auto at = line.find("%include ");
        if (at != std::string::npos) included.push_back(line.substr(at + 9));
    }
    return included;
}

// A device whose only peripheral, OLDP, has a PH file that no example device has.
void WriteOldDevice(const fs::path& path) {
    std::ofstream(path)
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<device schemaVersion=\"1.1\">"
           "<name>ACME_MC1</name><version>1</version><description>d</description>"
           "<addressUnitBits>8</addressUnitBits><width>32</width><size>32</size>"
           "<resetValue>0</resetValue><resetMask>0xFFFFFFFF</resetMask><peripherals>"
           "<peripheral><name>OLDP</name><baseAddress>0x40000000</baseAddress><registers>"
           "<register><name>R</name><description>r</description><addressOffset>0</addressOffset>"
           "</register></registers></peripheral></peripherals></device>\n";
}

// ---------------------------------------------------------------------------------------------
// Runs that must end with their status and message and leave everything outside the output
// folder as it was. `dir` holds the output folder "out", a PH folder "ph" beside it (where a
// job set of the stem ".." would go) and a victim folder that links point into.

struct Setting {
    fs::path dir;
    fs::path out() const { return dir / "out"; }
    fs::path in() const { return dir / "in"; }
    fs::path victim() const { return dir / "victim"; }
};

struct Case {
    std::string name;
    // Prepares the setting and gives the arguments of the run.
    std::function<void(const Setting&, std::string&)> setUp;
    int status;
    std::vector<std::string> says;  // texts the output must hold
    // What the output folder must hold afterwards (empty: anything).
    std::vector<std::string> outHolds = {};
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class FileSystemSafety : public testing::TestWithParam<Case> {};

TEST_P(FileSystemSafety, WritesOnlyIntoTheOutputFolder) {
    const Case& c = GetParam();
    TempDir temp;
    const Setting s{temp.path()};
    fs::create_directories(s.victim());
    fs::create_directories(s.dir / "ph");
    std::ofstream(s.victim() / "old.ph") << "kept\n";
    std::ofstream(s.dir / "ph" / "beside.ph") << "kept\n";
    fs::create_directories(s.in());
    std::string arguments;
    c.setUp(s, arguments);
    const auto outside = FileTree(s.dir, "out");

    const auto r = RunKorvane(arguments);

    EXPECT_EQ(r.status, c.status) << arguments << "\n" << r.output;
    for (const std::string& text : c.says) {
        EXPECT_NE(r.output.find(text), std::string::npos) << text << "\n" << r.output;
    }
    EXPECT_EQ(FileTree(s.dir, "out"), outside);
    for (const std::string& file : c.outHolds) {
        EXPECT_TRUE(fs::is_regular_file(s.out() / file)) << file << "\n" << r.output;
    }
}

std::string Batch(const Setting& s) {
    return "batch " + s.in().string() + " -o " + s.out().string();
}

std::string Build(const Setting& s) {
    return "build " + Example("acme_mc1.svd") + " -o " + s.out().string();
}

void Copy(const char* example, const fs::path& to) { fs::copy_file(Example(example), to); }

INSTANTIATE_TEST_SUITE_P(
    Runs, FileSystemSafety,
    testing::Values(
        // Batch job folders are plain names inside the batch's folder.
        Case{"BatchStemDotDot",
             [](const Setting& s, std::string& a) {
                 Copy("acme_mc1.svd", s.in() / "...svd");
                 a = Batch(s);
             },
             0,
             {"Built 1 of 1 files, 0 failed"},
             {"__/peracme_mc1.p", "__/ph/gpioa.ph"}},
        Case{"BatchStemDot",
             [](const Setting& s, std::string& a) {
                 Copy("acme_mc1.svd", s.in() / "..svd");
                 a = Batch(s);
             },
             0,
             {"Built 1 of 1 files, 0 failed"},
             {"_/peracme_mc1.p"}},
        Case{"BatchStemWithBackslashes",
             [](const Setting& s, std::string& a) {
                 Copy("acme_mc1.svd", s.in() / "..\\..\\x.svd");
                 a = Batch(s);
             },
             0,
             {"Built 1 of 1 files, 0 failed"},
             {".._.._x/peracme_mc1.p"}},
        Case{"BatchStemOfAReservedName",
             [](const Setting& s, std::string& a) {
                 Copy("acme_mc1.svd", s.in() / ".korvane-staging-keep.svd");
                 Copy("acme_mc2.svd", s.in() / "_korvane-staging-keep.svd");
                 // The first batch's set must survive a second one into the same folder.
                 RunKorvane(Batch(s));
                 a = Batch(s);
             },
             0,
             {"Built 2 of 2 files, 0 failed"},
             {"_korvane-staging-keep/peracme_mc1.p", "_korvane-staging-keep-2/peracme_mc2.p"}},
        Case{"BatchJobFolderIsALink",
             [](const Setting& s, std::string& a) {
                 Copy("acme_mc1.svd", s.in() / "acme_mc1.svd");
                 Copy("acme_mc2.svd", s.in() / "acme_mc2.svd");
                 fs::create_directories(s.out());
                 fs::create_symlink(s.victim(), s.out() / "acme_mc1");
                 a = Batch(s);
             },
             1,
             {"Built 1 of 2 files, 1 failed",
              "out/acme_mc1: is a symbolic link, not a folder: refused. Nothing was changed"},
             {"acme_mc2/peracme_mc2.p"}},
        // Every entry that is not built says why; upper-case names are built.
        Case{"BatchSaysWhyItSkipsAnEntry",
             [](const Setting& s, std::string& a) {
                 Copy("acme_mc1.svd", s.in() / "UPPER.SVD");
                 mkfifo((s.in() / "fifo.svd").c_str(), 0644);
                 fs::create_symlink("/dev/null", s.in() / "device.svd");
                 fs::create_directories(s.in() / "folder.svd");
                 Copy("acme_mc2.svd", s.in() / "folder.svd" / "inner.svd");
                 fs::create_symlink(s.victim(), s.in() / "linked");
                 a = Batch(s);
             },
             0,
             {"Built 2 of 2 files, 0 failed, 4 warnings",
              "in/device.svd: skipped: a link to a character device, not a regular file",
              "in/fifo.svd: skipped: a FIFO, not a regular file",
              "in/folder.svd: skipped: a folder, not an SVD file (the SVD files in it are built)",
              "in/linked: skipped: a link to a folder, not entered"},
             {"UPPER/peracme_mc1.p", "inner/peracme_mc2.p"}},
        // An empty --ph-dir (an unset shell variable) would include PH files from the root.
        Case{"PhDirEmpty",
             [](const Setting& s, std::string& a) { a = Build(s) + " --ph-dir ''"; },
             2,
             {"--ph-dir: must name a folder"}},
        // The log replaces its file before any input is read.
        Case{"LogIsTheSvdInput",
             [](const Setting& s, std::string& a) {
                 Copy("acme_mc1.svd", s.in() / "chip.svd");
                 a = "build " + (s.in() / "chip.svd").string() + " -o " + s.out().string() +
                     " --log " + (s.in() / "." / "chip.svd").string();
             },
             2,
             {"--log: '", "chip.svd' is an input of this run"}},
        Case{"LogIsALinkToTheSvdInput",
             [](const Setting& s, std::string& a) {
                 Copy("acme_mc1.svd", s.in() / "chip.svd");
                 fs::create_symlink("chip.svd", s.in() / "link.svd");
                 a = "build " + (s.in() / "link.svd").string() + " -o " + s.out().string() +
                     " --log " + (s.in() / "chip.svd").string();
             },
             2,
             {"chip.svd' is an input of this run"}},
        Case{"LogIsTheSpecialFile",
             [](const Setting& s, std::string& a) {
                 std::ofstream(s.in() / "special.txt") << "<module=\"GPIOA\">\n";
                 a = Build(s) + " --special " + (s.in() / "special.txt").string() + " --log " +
                     (s.in() / "special.txt").string();
             },
             2,
             {"special.txt' is an input of this run"}},
        Case{"LogIsADocumentOfTheCompiledFolder",
             [](const Setting& s, std::string& a) {
                 RunKorvane("convert " + Example("acme_mc1.svd") + " -o " +
                            (s.in() / "xml").string());
                 a = "compile " + (s.in() / "xml").string() + " -o " + s.out().string() +
                     " --log " + (s.in() / "xml" / "xml1.xml").string();
             },
             2,
             {"xml1.xml' is a document of the folder this run compiles"}},
        Case{"LogIsAnSvdFileBelowTheBatchFolder",
             [](const Setting& s, std::string& a) {
                 Copy("acme_mc1.svd", s.in() / "acme_mc1.svd");
                 a = Batch(s) + " --log " + (s.in() / "run.SVD").string();
             },
             2,
             {"run.SVD' is an SVD file below the folder this run builds"}},
        Case{"LogIsTheLockOfTheOutputFolder",
             [](const Setting& s, std::string& a) {
                 a = Build(s) + " --log " + (s.out() / ".korvane.lock").string();
             },
             2,
             {".korvane.lock' is named as korvane's own files"}},
        // A name as long as a file name may be: the temporary beside it must be shorter.
        Case{"LogNameOf255Bytes",
             [](const Setting& s, std::string& a) {
                 a = Build(s) + " --log " + (s.out() / std::string(255, 'l')).string();
             },
             0,
             {},
             {std::string(255, 'l'), "peracme_mc1.p"}}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// PH files that this folder's builds did not write.

// A PH file written by hand beside the built ones is kept, and the run says so.
TEST(ForeignPhFiles, AreKeptWithAWarning) {
    TempDir temp;
    const fs::path out = temp.path() / "out";
    ASSERT_EQ(RunKorvane("build " + Example("acme_mc1.svd") + " -o " + out.string()).status, 0);
    std::ofstream(out / "ph" / "board_extras.ph") << "hand-written\n";
    const auto r = RunKorvane("build " + Example("acme_mc1.svd") + " -o " + out.string() +
                              " --title again --json");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("ph/board_extras.ph was not written by korvane"), std::string::npos)
        << r.output;
    EXPECT_EQ(ReadFile(out / "ph" / "board_extras.ph"), "hand-written\n");
    // Not among the files the run wrote.
    EXPECT_EQ(r.output.find("board_extras.ph\","), std::string::npos) << r.output;
    EXPECT_EQ(
        RunKorvane("build " + Example("acme_mc1.svd") + " -o " + out.string() + " --strict").status,
        1);
}

// A device built into the PH folder of another, with its own PH files there, deletes none of
// the other's: the other's P file still includes only files that exist.
TEST(ForeignPhFiles, ABuildIntoAnotherDevicesPhFolderKeepsItsFiles) {
    TempDir temp;
    const fs::path out = temp.path() / "out";
    ASSERT_EQ(RunKorvane("build " + Example("acme_mc2.svd") + " -o " + out.string()).status, 0);
    const auto before = FileTree(out / "ph");
    const auto r = RunKorvane("build " + Example("acme_mc1.svd") + " -o " + (out / "ph").string() +
                              " --ph-dir .");
    EXPECT_EQ(r.status, 0) << r.output;
    for (const auto& [name, content] : before) {
        ASSERT_TRUE(fs::exists(out / "ph" / name)) << name << "\n" << r.output;
    }
    EXPECT_EQ(ReadFile(out / "ph" / "wdt.ph"), before.at("wdt.ph"));
    for (const std::string& file : Included(out / "peracme_mc2.p")) {
        EXPECT_TRUE(fs::is_regular_file(out / file)) << file;
    }
}

// ---------------------------------------------------------------------------------------------
// Faults forced at one call of the commit through the shim.

// A move that fails midway puts back every file moved before it: the previous set stays whole,
// and the message says so.
TEST(CommitFaults, AFailedMoveLeavesThePreviousSet) {
    for (const char* failing : {"peracme_mc1.p", "timer.ph", "menacme_mc1.men"}) {
        TempDir temp;
        const fs::path out = temp.path() / "out";
        ASSERT_EQ(RunKorvane("build " + Example("acme_mc1.svd") + " -o " + out.string() +
                             " --title previous")
                      .status,
                  0);
        // The new set has a PH file, wdt.ph, that the previous one lacks.
        const auto before = FileTree(out);
        const auto r =
            RunKorvane("build " + Example("acme_mc2.svd") + " --name acme_mc1 -o " + out.string(),
                       {.errorsApart = false,
                        .shellPrefix = FaultShimPrefix({{"KORVANE_FAULT_RENAME", failing},
                                                        {"KORVANE_FAULT_ACTION", "fail"}})});
        EXPECT_EQ(r.status, 1) << failing << "\n" << r.output;
        EXPECT_NE(r.output.find(std::string(failing) +
                                ": cannot move the new file into place: Operation not permitted. "
                                "Nothing was changed: the previous set is as it was"),
                  std::string::npos)
            << r.output;
        EXPECT_TRUE(FileTree(out) == before) << failing << ": the previous set was changed";
    }
}

// Into a fresh output folder the PH folder goes in whole; a failed move takes it back too.
TEST(CommitFaults, AFailedMoveIntoAFreshFolderLeavesNoPhFolder) {
    const struct {
        const char* failing;
        const char* message;
    } cases[] = {
        {"ph", "ph: cannot move the new folder into place: Operation not permitted. "},
        {"peracme_mc1.p", "peracme_mc1.p: cannot move the new file into place: Operation not "
                          "permitted. "},
    };
    for (const auto& c : cases) {
        TempDir temp;
        const fs::path out = temp.path() / "out";
        const auto r =
            RunKorvane("build " + Example("acme_mc1.svd") + " -o " + out.string(),
                       {.errorsApart = false,
                        .shellPrefix = FaultShimPrefix({{"KORVANE_FAULT_RENAME", c.failing},
                                                        {"KORVANE_FAULT_ACTION", "fail"}})});
        EXPECT_EQ(r.status, 1) << c.failing << "\n" << r.output;
        EXPECT_NE(r.output.find(std::string(c.message) +
                                "Nothing was changed: the previous set is as it was"),
                  std::string::npos)
            << r.output;
        EXPECT_TRUE(FileTree(out).empty()) << c.failing << ": files were left";
        EXPECT_FALSE(fs::exists(out / "ph")) << c.failing;
    }
}

// A run that ends at any move of its commit (a power cut) leaves a P file that includes only
// PH files that exist: the PH files are in place before the P file that includes them.
TEST(CommitFaults, ThePFileNeverIncludesAMissingPhFile) {
    TempDir temp;
    WriteOldDevice(temp.path() / "old.svd");
    for (const char* last : {"gpioa.ph", "uart0.ph", "menacme_mc1.m", "peracme_mc1.p"}) {
        const fs::path out = temp.path() / last;
        ASSERT_EQ(RunKorvane("build " + (temp.path() / "old.svd").string() + " -o " + out.string())
                      .status,
                  0);
        const auto r =
            RunKorvane("build " + Example("acme_mc1.svd") + " -o " + out.string(),
                       {.errorsApart = false,
                        .shellPrefix = FaultShimPrefix(
                            {{"KORVANE_FAULT_RENAME", last}, {"KORVANE_FAULT_ACTION", "exit"}})});
        ASSERT_EQ(r.status, 99) << last << ": the run did not end at that move\n" << r.output;
        const auto included = Included(out / "peracme_mc1.p");
        ASSERT_FALSE(included.empty());
        for (const std::string& file : included) {
            EXPECT_TRUE(fs::is_regular_file(out / file)) << "ended at " << last << ": " << file;
        }
    }
}

// Starts the command without a shell, with the shim's `settings`; its output goes to `log`.
pid_t Start(const std::vector<std::string>& arguments,
            const std::map<std::string, std::string>& settings, const fs::path& log) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
    setenv("SOURCE_DATE_EPOCH", "1767225600", 1);
    if (!settings.empty()) korvane::test::SetFaultShimEnvironment(settings);
    std::vector<char*> argv{const_cast<char*>(KORVANE_BINARY)};
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(KORVANE_BINARY, argv.data());
    _exit(127);
}

// Waits until the shim has reached `what` in the run `pid`; false when the run ended first.
bool Reached(const fs::path& marks, const std::string& what, pid_t pid) {
    for (int waited = 0; waited < 30000; ++waited) {
        if (fs::exists(marks / (what + ".reached"))) return true;
        int raw = 0;
        if (waitpid(pid, &raw, WNOHANG) == pid) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

void Go(const fs::path& marks, const std::string& what) {
    std::ofstream(marks / (what + ".go")) << "";
}

int Finish(pid_t pid) {
    int raw = 0;
    if (waitpid(pid, &raw, 0) != pid || !WIFEXITED(raw)) return -1;
    return WEXITSTATUS(raw);
}

// The PH folder swapped for a link once the commit has begun: the moves and deletions stay in
// the folder that was checked, and nothing reaches the link's target.
TEST(CommitFaults, APhFolderSwappedForALinkRedirectsNothing) {
    TempDir temp;
    const fs::path out = temp.path() / "out", victim = temp.path() / "victim",
                   marks = temp.path() / "marks";
    fs::create_directories(victim);
    fs::create_directories(marks);
    std::ofstream(victim / "old.ph") << "kept\n";
    ASSERT_EQ(RunKorvane("build " + Example("acme_mc2.svd") + " --name acme_mc1 -o " + out.string())
                  .status,
              0);
    const pid_t run = Start({"build", Example("acme_mc1.svd"), "-o", out.string()},
                            {{"KORVANE_FAULT_RENAME", "gpioa.ph"},
                             {"KORVANE_FAULT_ACTION", "pause"},
                             {"KORVANE_FAULT_DIR", marks.string()}},
                            temp.path() / "run.txt");
    ASSERT_TRUE(Reached(marks, "rename", run)) << ReadFile(temp.path() / "run.txt");
    fs::rename(out / "ph", out / "ph-checked");
    fs::create_symlink(victim, out / "ph");
    Go(marks, "rename");
    EXPECT_EQ(Finish(run), 0) << ReadFile(temp.path() / "run.txt");

    EXPECT_EQ(FileTree(victim), (std::map<std::string, std::string>{{"old.ph", "kept\n"}}));
    EXPECT_TRUE(fs::is_regular_file(out / "ph-checked" / "gpioa.ph"));
    EXPECT_FALSE(fs::exists(out / "ph-checked" / "wdt.ph"));
}

// A run that locks the lock file of a run that has just ended (and removed it) must not go on
// with that file: a third run would then lock a new one and both would write at once.
TEST(CommitFaults, TwoRunsNeverHoldTheLockAtOnce) {
    TempDir temp;
    const fs::path out = temp.path() / "out", marks = temp.path() / "marks";
    fs::create_directories(marks);
    ASSERT_EQ(RunKorvane("build " + Example("acme_mc1.svd") + " -o " + out.string()).status, 0);
    // The first run, ending: it holds the lock now.
    // Not handed down to the second: its copy would keep the lock when the first lets go.
    const int first = open((out / ".korvane.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_EQ(flock(first, LOCK_EX), 0);

    const pid_t second = Start({"build", Example("acme_mc1.svd"), "-o", out.string()},
                               {{"KORVANE_FAULT_FLOCK", "pause"},
                                {"KORVANE_FAULT_RENAME", "gpioa.ph"},
                                {"KORVANE_FAULT_ACTION", "pause"},
                                {"KORVANE_FAULT_DIR", marks.string()}},
                               temp.path() / "second.txt");
    // The second has opened the lock file and is about to lock it when the first ends.
    ASSERT_TRUE(Reached(marks, "flock", second)) << ReadFile(temp.path() / "second.txt");
    fs::remove(out / ".korvane.lock");
    close(first);
    Go(marks, "flock");
    // The second is writing its files now.
    ASSERT_TRUE(Reached(marks, "rename", second)) << ReadFile(temp.path() / "second.txt");
    const auto third = RunKorvane("build " + Example("acme_mc1.svd") + " -o " + out.string());
    Go(marks, "rename");
    EXPECT_EQ(Finish(second), 0) << ReadFile(temp.path() / "second.txt");
    EXPECT_EQ(third.status, 1) << "two runs wrote into one folder at once\n" << third.output;
    EXPECT_NE(third.output.find("another korvane run is writing into this folder"),
              std::string::npos)
        << third.output;
}

// ---------------------------------------------------------------------------------------------
// A folder of intermediate documents is never read while it is rewritten, nor rewritten while
// it is read.

TEST(ReadLock, CompileStopsWhileConvertRewritesItsFolder) {
    TempDir temp;
    const fs::path xml = temp.path() / "xml", marks = temp.path() / "marks";
    fs::create_directories(marks);
    ASSERT_EQ(RunKorvane("convert " + Example("acme_mc1.svd") + " -o " + xml.string()).status, 0);
    const pid_t convert = Start({"convert", Example("acme_mc2.svd"), "-o", xml.string()},
                                {{"KORVANE_FAULT_RENAME", "top.xml"},
                                 {"KORVANE_FAULT_ACTION", "pause"},
                                 {"KORVANE_FAULT_DIR", marks.string()}},
                                temp.path() / "convert.txt");
    ASSERT_TRUE(Reached(marks, "rename", convert)) << ReadFile(temp.path() / "convert.txt");
    const auto compile =
        RunKorvane("compile " + xml.string() + " -o " + (temp.path() / "out").string());
    Go(marks, "rename");
    EXPECT_EQ(Finish(convert), 0) << ReadFile(temp.path() / "convert.txt");
    EXPECT_EQ(compile.status, 1) << compile.output;
    EXPECT_NE(compile.output.find("xml: another korvane run is writing into this folder"),
              std::string::npos)
        << compile.output;
    EXPECT_FALSE(fs::exists(temp.path() / "out" / "peracme_mc1.p"));
    // Once the writer is done, the reader reads the new set whole.
    EXPECT_EQ(
        RunKorvane("compile " + xml.string() + " -o " + (temp.path() / "out").string()).status, 0);
    EXPECT_TRUE(fs::exists(temp.path() / "out" / "peracme_mc2.p"));
    EXPECT_FALSE(fs::exists(xml / ".korvane.lock"));
}

TEST(ReadLock, ConvertStopsWhileCompileReadsItsFolder) {
    TempDir temp;
    const fs::path xml = temp.path() / "xml", marks = temp.path() / "marks";
    fs::create_directories(marks);
    ASSERT_EQ(RunKorvane("convert " + Example("acme_mc1.svd") + " -o " + xml.string()).status, 0);
    const auto before = FileTree(xml);
    // Paused in its own commit, while it still holds the folder it read.
    const pid_t compile = Start({"compile", xml.string(), "-o", (temp.path() / "out").string()},
                                {{"KORVANE_FAULT_RENAME", "peracme_mc1.p"},
                                 {"KORVANE_FAULT_ACTION", "pause"},
                                 {"KORVANE_FAULT_DIR", marks.string()}},
                                temp.path() / "compile.txt");
    ASSERT_TRUE(Reached(marks, "rename", compile)) << ReadFile(temp.path() / "compile.txt");
    const auto convert = RunKorvane("convert " + Example("acme_mc2.svd") + " -o " + xml.string());
    Go(marks, "rename");
    EXPECT_EQ(Finish(compile), 0) << ReadFile(temp.path() / "compile.txt");
    EXPECT_EQ(convert.status, 1) << convert.output;
    EXPECT_NE(convert.output.find("xml: another korvane run is reading this folder"),
              std::string::npos)
        << convert.output;
    EXPECT_TRUE(FileTree(xml) == before) << "the documents were changed while they were read";
}

}  // namespace
