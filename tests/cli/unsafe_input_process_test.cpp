/*
 * Drives the command as a child process through a table of awkward runs and checks what each one
 * leaves behind. The test body builds a temporary folder, lets the case's setUp fill it and
 * compose the arguments, takes a snapshot, runs the command, and compares status, messages and a
 * second snapshot. The folders "out" and "logs" are left out of both snapshots, so anything else
 * that appears, vanishes or changes fails the case. A setUp that returns false skips its case. Two
 * tables feed the same test body: one for odd files and options, one for the size and memory
 * limits.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "support/golden.hpp"
#include "support/korvane_process.hpp"
#include "support/other_user.hpp"
#include "support/temp_dir.hpp"

// Hostile or unlucky runs of the command: options that point outside the output folder, FIFOs
// and devices in place of files, a full disk under the log, unreadable folders, huge arrays.
// Each must end with its exit status and message, leave every file outside the output folders
// as it was, and never hang.
namespace {
namespace fs = std::filesystem;
using korvane::test::OtherUser;
using korvane::test::ReadFile;
using korvane::test::RunKorvane;
using korvane::test::TempDir;

// The result is pasted into a command line that a shell reads, so it goes in as it stands, without
// quotes.
std::string Example(const char* name) {
    return (fs::path(KORVANE_SOURCE_DIR) / "examples" / name).string();
}

// Same use as Example, for inputs kept under the tests folder because they exist to meet a limit
// or a warning.
std::string Fixture(const char* name) {
    return (fs::path(KORVANE_TESTS_DIR) / "data" / "limits" / name).string();
}

// A device of 300 small peripherals: its log outgrows the few KB a full disk leaves.
void WriteManyPeripherals(const fs::path& path) {
    // The stream closes when the function returns, so the file is complete before the command
    // starts.
    std::ofstream svd(path);
    svd << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<device schemaVersion=\"1.1\">"
           "<name>MANY</name><version>1</version><description>d</description>"
           "<addressUnitBits>8</addressUnitBits><width>32</width><size>32</size>"
           "<resetValue>0</resetValue><resetMask>0xFFFFFFFF</resetMask><peripherals>\n";
    // Base addresses lie 0x100 apart, so no two peripherals share one: P0 sits at 0x40000000 and
    // P299 at 0x40012B00.
    for (int i = 0; i < 300; ++i) {
        // The switch back to std::dec matters for the next round: the stream keeps its base, and
        // P10 would otherwise be written as Pa.
        svd << "<peripheral><name>P" << i << "</name><baseAddress>0x" << std::hex
            << 0x40000000 + i * 0x100 << std::dec
            << "</baseAddress><registers><register><name>R</name><description>r</description>"
               "<addressOffset>0</addressOffset></register></registers></peripheral>\n";
    }
    svd << "</peripherals></device>\n";
}

// A device with a register array of `dim` elements with one field each; `oneMore` adds a
// register. Written here, not kept as a fixture, so that the sweeps over every fixture do not
// build such sizes.
void WriteRegisterArray(const fs::path& path, const std::string& device, int dim, bool oneMore) {
    std::ofstream svd(path);
    // Each array element counts twice towards the expansion limit, once as a register and once for
    // its field F. With dim 250000 that makes 500000 items from a very small file.
    svd << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<device schemaVersion=\"1.1\"><name>"
        << device
        << "</name><version>1</version><description>d</description>"
           "<addressUnitBits>8</addressUnitBits><width>32</width><size>32</size>"
           "<resetValue>0</resetValue><resetMask>0xFFFFFFFF</resetMask><peripherals>\n"
           "<peripheral><name>P</name><baseAddress>0x40000000</baseAddress><registers>\n"
           "<register><dim>"
        << dim
        << "</dim><dimIncrement>4</dimIncrement><name>R%s</name>"
           "<description>r</description><addressOffset>0</addressOffset><fields><field>"
           "<name>F</name><bitRange>[0:0]</bitRange></field></fields></register>\n";
    // The extra register has no field, so it adds exactly one item to the total. Its offset lies
    // far above the array: 250000 elements of 4 bytes end at 0xF4240.
    if (oneMore) {
        svd << "<register><name>ONE_MORE</name><description>r</description>"
               "<addressOffset>0x10000000</addressOffset></register>\n";
    }
    svd << "</registers></peripheral></peripherals></device>\n";
}

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with this macro, Clang through __has_feature. The __has_feature test
// is nested in its own #if because a compiler without it could not parse the call, even behind a
// defined() in the same condition.
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Where a case runs: `dir` holds the output folders "out" and "logs", a victim folder with a
// PH file of its own, and whatever the case sets up.
struct Setting {
    // The first member on purpose: the test body writes Setting s{temp.path()}, which fills only
    // this one and leaves the rest at their defaults.
    fs::path dir;
    std::string prefix = {};            // shell commands or a wrapper before the command
    std::vector<fs::path> locked = {};  // made unreadable by the case; opened again after
    std::string binary = {};            // the command to run; empty: the built one
    // Held here because the run happens after setUp has returned, so the user must outlive the
    // function that created it. It is released with the Setting, before the temporary folder goes.
    std::shared_ptr<OtherUser> user = {};
    // Printed as the reason for the skip when setUp returns false. A case that can fail to set up
    // for another cause replaces it first.
    std::string whyNot = "cannot make a folder unreadable here";
};

// Runs the command as an unprivileged user, for whom a mode-000 folder is unreadable (root
// reads it anyway); false when that is not possible here.
bool AsUnprivilegedUser(Setting& s) {
    // Without root rights the test's own user already meets the locked folder, so prefix and
    // binary stay empty and the built command runs directly.
    if (geteuid() != 0) return true;
    s.user = std::make_shared<OtherUser>(s.dir);
    s.whyNot = s.user->whyNot();
    s.prefix = s.user->shellPrefix();
    s.binary = s.user->binary();
    // An empty reason is the sign of success here; otherwise the text is already in place for the
    // skip message.
    return s.whyNot.empty();
}

// Takes away every permission bit and notes the path for the test body to reopen. Call it only
// after the file or the folder's content has been written, since a user other than root can no
// longer get in afterwards.
void Lock(Setting& s, const fs::path& path) {
    fs::permissions(path, fs::perms::none);
    s.locked.push_back(path);
}

struct Case {
    // Also becomes the last part of the test's name, so it must be unique within its table and
    // made of letters and digits.
    std::string name;
    // Prepares the setting and gives the arguments; false: the case cannot run here.
    std::function<bool(Setting&, std::string&)> setUp;
    // In the tables below, 2 goes with a refused argument or input path, 1 with a run that started
    // and failed at least in part, and 0 with success, warnings included.
    int status;
    std::vector<std::string> says;  // texts the output must hold
    std::string absent = {};        // a text no output file may hold (empty: none)
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failing parameter would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Every file and folder outside the output folders, with the content of regular files.
std::map<std::string, std::string> Outside(const fs::path& dir) {
    std::map<std::string, std::string> seen;
    // The iterator is kept by hand because disable_recursion_pending must be called on the
    // iterator itself, which a range-based for would hide.
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator();
         ++it) {
        const std::string rel = fs::relative(it->path(), dir).string();
        // Only the two folders directly under `dir` match, as the whole relative path is compared;
        // "victim/out" would still be recorded. Their own entries are dropped too, so a run may
        // create them without a difference.
        if (rel == "out" || rel == "logs") {
            it.disable_recursion_pending();
            continue;
        }
        // Links are not followed, and only regular files are opened below. Reading a FIFO that no
        // one writes to would hang the test itself.
        const fs::file_status status = it->symlink_status();
        // Anything but a regular file is reduced to its type number, which is enough to notice a
        // FIFO replaced by a file or a folder by a link.
        seen[rel] = fs::is_regular_file(status)
                        ? ReadFile(it->path())
                        : "<type " + std::to_string(static_cast<int>(status.type())) + ">";
    }
    return seen;
}

// Joins the content of the regular files below `out` in whatever order the folder gives them,
// which does for a search but not for comparing whole texts.
std::string OutputText(const fs::path& out) {
    std::string all;
    // A run that was refused may never have created the folder, and the iterator would throw on a
    // missing one.
    if (!fs::exists(out)) return all;
    for (const auto& e : fs::recursive_directory_iterator(out)) {
        if (e.is_regular_file()) all += ReadFile(e.path());
    }
    return all;
}

// Carries no state of its own; it only ties the one test body to the two tables below.
class UnsafeInput : public testing::TestWithParam<Case> {};

TEST_P(UnsafeInput, EndsWithItsStatusAndLeavesOtherFilesAlone) {
    const Case& c = GetParam();
    // Declared before the Setting, so it is destroyed after it and the folder still exists while
    // the Setting is torn down.
    TempDir temp;
    Setting s{temp.path()};
    fs::create_directories(s.dir / "victim");
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // snapshot reads it.
    std::ofstream(s.dir / "victim" / "old.ph") << "kept\n";
    std::string arguments;
    // GTEST_SKIP returns from the test, so neither the run nor the checks happen.
    if (!c.setUp(s, arguments)) GTEST_SKIP() << s.whyNot;
    // Taken after setUp, so the inputs it wrote belong to the baseline and the command may not
    // alter them either.
    const auto before = Outside(s.dir);

    // The checks search r.output alone, so errors are not split off from the rest.
    const auto r =
        RunKorvane(arguments, {.errorsApart = false, .shellPrefix = s.prefix, .binary = s.binary});
    for (const fs::path& path : s.locked) fs::permissions(path, fs::perms::owner_all);

    // The checks are EXPECT and not ASSERT: a wrong status still lets the messages and the files
    // be compared, which shows more of what went wrong.
    EXPECT_EQ(r.status, c.status) << arguments << "\n" << r.output;
    // Each text may stand anywhere in the output; their order is not checked.
    for (const std::string& text : c.says) {
        EXPECT_NE(r.output.find(text), std::string::npos) << text << "\n" << r.output;
    }
    // Comparing whole maps catches new, missing and changed entries at once.
    EXPECT_EQ(Outside(s.dir), before);
    // The guard is needed because a search for an empty text succeeds at position 0 and would fail
    // each case that sets none.
    if (!c.absent.empty()) {
        EXPECT_EQ(OutputText(s.dir / "out").find(c.absent), std::string::npos) << c.absent;
    }
}

// Starts with a space so that it can be appended straight after another argument.
std::string Out(const Setting& s) { return " -o " + (s.dir / "out").string(); }

// False when the FIFO cannot be made, for instance because the name is taken. Cases return this
// result, so they are then skipped rather than failed.
bool MakeFifo(const fs::path& path) { return mkfifo(path.c_str(), 0644) == 0; }

INSTANTIATE_TEST_SUITE_P(
    Runs, UnsafeInput,
    testing::Values(
        Case{"PhDirUpwards",
             [](Setting& s, std::string& a) {
                 // Seen from the output folder, ../victim is the folder that holds old.ph, so a
                 // write or a cleanup there would show in the second snapshot.
                 a = "build " + Example("acme_mc1.svd") + Out(s) + " --ph-dir ../victim";
                 return true;
             },
             2,
             {"--ph-dir: must name a folder inside the output folder"}},
        Case{"PhDirAbsolute",
             [](Setting& s, std::string& a) {
                 a = "build " + Example("acme_mc1.svd") + Out(s) + " --ph-dir " +
                     (s.dir / "victim").string();
                 return true;
             },
             2,
             {"--ph-dir: must name a folder inside the output folder"}},
        Case{"NameWithPath",
             [](Setting& s, std::string& a) {
                 // Below the output folder this path would climb out of it: out/x/../../evil is
                 // `evil` beside `out`, which the snapshot covers.
                 a = "build " + Example("acme_mc1.svd") + Out(s) + " --name x/../../evil";
                 return true;
             },
             2,
             {"--name: must be a plain name"}},
        Case{"NameParent",
             [](Setting& s, std::string& a) {
                 a = "compile " + (s.dir / "victim").string() + Out(s) + " --name ..";
                 return true;
             },
             2,
             {"--name: must be a plain name"}},
        Case{"TitleWithLineBreak",
             [](Setting& s, std::string& a) {
                 // The C++ literal hands the shell a backslash and an n, and printf turns them
                 // into a real line break. The double quotes keep the result one argument.
                 a = "build " + Example("acme_mc1.svd") + Out(s) +
                     " --title \"$(printf 'one\\nAREA.view')\"";
                 return true;
             },
             2,
             {"--title: must be one line"}},
        Case{"SpecialFifo",
             [](Setting& s, std::string& a) {
                 // No one ever opens the other end, so a plain open for reading would block. The
                 // refusal has to come from the file's type, before any read.
                 a = "build " + Example("acme_mc1.svd") + Out(s) + " --special " +
                     (s.dir / "special.fifo").string();
                 return MakeFifo(s.dir / "special.fifo");
             },
             2,
             {"--special: Cannot read the special-registers file", "it is not a regular file"}},
        Case{"SpecialDevice",
             [](Setting& s, std::string& a) {
                 // The device never reaches an end of file, so reading it to the end would not
                 // finish.
                 a = "build " + Example("acme_mc1.svd") + Out(s) + " --special /dev/zero";
                 return true;
             },
             2,
             {"--special: Cannot read the special-registers file '/dev/zero': it is not a "
              "regular file"}},
        Case{"SpecialTooLarge",
             [](Setting& s, std::string& a) {
                 std::ofstream(s.dir / "special.txt") << "<module=\"GPIOA\">";
                 // Grows the file with zero bytes to 17825792, just over a million above the
                 // 16777216 that the message names, without writing them out.
                 fs::resize_file(s.dir / "special.txt", 17 * 1024 * 1024);
                 a = "build " + Example("acme_mc1.svd") + Out(s) + " --special " +
                     (s.dir / "special.txt").string();
                 return true;
             },
             2,
             {"it is larger than 16777216 bytes"}},
        Case{"SpecialUnreadable",
             [](Setting& s, std::string& a) {
                 // Content first, then the lock, and the change of user last. The device file gets
                 // no lock, so the special-registers file is the only one that should be refused.
                 std::ofstream(s.dir / "special.txt") << "<module=\"GPIOA\">";
                 Lock(s, s.dir / "special.txt");
                 // Where the other user may not enter the checkout.
                 fs::copy_file(Example("acme_mc1.svd"), s.dir / "acme_mc1.svd");
                 a = "build " + (s.dir / "acme_mc1.svd").string() + Out(s) + " --special " +
                     (s.dir / "special.txt").string();
                 return AsUnprivilegedUser(s);
             },
             2,
             {"--special: Cannot read the special-registers file", "Permission denied"}},
        Case{"SvdFifo",
             [](Setting& s, std::string& a) {
                 a = "build " + (s.dir / "chip.svd").string() + Out(s);
                 return MakeFifo(s.dir / "chip.svd");
             },
             2,
             {"is not a regular file"}},
        Case{"SchemaDevice",
             [](Setting& s, std::string& a) {
                 a = "build " + Example("acme_mc1.svd") + Out(s) + " --schema /dev/zero";
                 return true;
             },
             2,
             {"--schema: '/dev/zero' is not a regular file"}},
        Case{"OutputFileIsFifo",
             [](Setting& s, std::string& a) {
                 fs::create_directories(s.dir / "out");
                 // The FIFO already stands where the command wants to write, and opening it for
                 // writing would wait for a reader.
                 a = "build " + Example("acme_mc1.svd") + Out(s);
                 return MakeFifo(s.dir / "out" / "peracme_mc1.per");
             },
             1,
             {"peracme_mc1.per': something that is not a regular file stands there"}},
        Case{"DirectoryInPlaceOfPhFile",
             [](Setting& s, std::string& a) {
                 // Creates the parents as well, so `ph` exists as a normal folder and only the
                 // name gpioa.ph is taken, by a folder.
                 fs::create_directories(s.dir / "out" / "ph" / "gpioa.ph");
                 a = "build " + Example("acme_mc1.svd") + Out(s);
                 return true;
             },
             1,
             {"Cannot write PH file", "gpioa.ph': something that is not a regular file"}},
        Case{"LogIsFifo",
             [](Setting& s, std::string& a) {
                 fs::create_directories(s.dir / "logs");
                 a = "build " + Example("acme_mc1.svd") + Out(s) + " --log " +
                     (s.dir / "logs" / "run.log").string();
                 return MakeFifo(s.dir / "logs" / "run.log");
             },
             1,
             {"run.log: cannot write the log: not a regular file"}},
        Case{"ModuleDocumentIsFifo",
             [](Setting& s, std::string& a) {
                 // Runs the command once during setup to get a real folder of module documents,
                 // one of which is then swapped. If that run fails, the case is skipped.
                 if (RunKorvane("convert " + Example("acme_mc1.svd") + " -o " +
                                (s.dir / "xml").string())
                         .status != 0) {
                     return false;
                 }
                 // mkfifo does not replace an existing file, so the document has to go first.
                 fs::remove(s.dir / "xml" / "xml1.xml");
                 a = "compile " + (s.dir / "xml").string() + Out(s);
                 return MakeFifo(s.dir / "xml" / "xml1.xml");
             },
             1,
             {"xml1.xml is not a regular file"}},
        Case{"DiskFullUnderTheLog",
             [](Setting& s, std::string& a) {
                 WriteManyPeripherals(s.dir / "many.svd");
                 // A file size limit with its signal ignored: writes fail as on a full disk.
                 s.prefix = "trap '' XFSZ; ulimit -f 4;";
                 // An ignored signal stays ignored in the command the shell starts, so a write
                 // past the limit returns an error. With the default action the signal would kill
                 // the process before it could print its message.
                 a = "build " + (s.dir / "many.svd").string() + Out(s) + " --no-per --no-p --log " +
                     (s.dir / "logs" / "run.log").string();
                 return true;
             },
             1,
             {"korvane: error: ", "run.log: cannot write the log"}},
        Case{"DiskFullUnderOneLogOfABatch",
             [](Setting& s, std::string& a) {
                 fs::create_directories(s.dir / "in");
                 WriteManyPeripherals(s.dir / "in" / "many.svd");
                 fs::copy_file(Example("acme_mc1.svd"), s.dir / "in" / "acme_mc1.svd");
                 // The limit holds for each file by itself, not for their sum. The log is shared
                 // by both jobs, and the 300 peripherals push it over.
                 s.prefix = "trap '' XFSZ; ulimit -f 4;";
                 // One job at a time: the small file's lines reach the log first.
                 a = "batch " + (s.dir / "in").string() + Out(s) + " --no-per --no-p --log " +
                     (s.dir / "logs" / "run.log").string() + " -j 1";
                 return true;
             },
             1,
             {"Built 1 of 2 files, 1 failed", "many.svd: ", "run.log: cannot write the log"}},
        Case{
            "BatchGoesOnPastAnUnreadableFolder",
            [](Setting& s, std::string& a) {
                fs::create_directories(s.dir / "in" / "locked");
                fs::create_directories(s.dir / "in" / "open");
                fs::copy_file(Example("acme_mc1.svd"), s.dir / "in" / "open" / "acme_mc1.svd");
                fs::copy_file(Example("acme_mc2.svd"), s.dir / "in" / "locked" / "acme_mc2.svd");
                // Opened to everyone, because the command may run as another user than the one who
                // made the folder.
                fs::permissions(s.dir / "in" / "open", fs::perms::all);
                Lock(s, s.dir / "in" / "locked");
                // The file in the locked folder is never found, so it does not enter the count: 1
                // of 1 is built, yet the unreadable folder still makes the status 1.
                a = "batch " + (s.dir / "in").string() + Out(s);
                return AsUnprivilegedUser(s);
            },
            1,
            {"Built 1 of 1 files, 0 failed", "locked: cannot read this folder: Permission denied"}},
        Case{"ArrayTooLargeToExpand",
             [](Setting& s, std::string& a) {
                 a = "build " + Fixture("huge_array.svd") + Out(s);
                 return true;
             },
             1,
             {"too large to expand: with register 'R[%s]' of peripheral 'P' (dim 1000000)"}},
        Case{"FieldBeyondItsRegister",
             [](Setting& s, std::string& a) {
                 fs::create_directories(s.dir / "in");
                 // A 32-bit register has bits 0 to 31, so a field at 40 to 43 has no place in it.
                 // The warning names WIDE in the output, while `absent` checks that no output file
                 // does.
                 fs::copy_file(Fixture("field_beyond_register.svd"), s.dir / "in" / "b.svd");
                 a = "batch " + (s.dir / "in").string() + Out(s) + " -v";
                 return true;
             },
             0,
             {"b.svd: warning: Field 'WIDE' of register 'CTRL' in peripheral 'TIMER' lies beyond "
              "the register's 32 bits (bits 40 to 43); it is left out. [field-beyond-register]",
              "Built 1 of 1 files, 0 failed, 1 warnings"},
             "WIDE"}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// The expansion limit counts what will be written: derived and arrayed copies with their
// fields and values, and every element of a peripheral array in full.
INSTANTIATE_TEST_SUITE_P(
    Bounds, UnsafeInput,
    testing::Values(
        Case{"DerivedArrayTooLargeToExpand",
             [](Setting& s, std::string& a) {
                 a = "build " + Fixture("derived_array.svd") + Out(s);
                 return true;
             },
             1,
             {"too large to expand: with register 'R%s' of peripheral 'P' (dim 150000)"}},
        Case{"ArrayBeyondEveryLimitIsRefused",
             [](Setting& s, std::string& a) {
                 a = "build " + Fixture("array_beyond_every_limit.svd") + Out(s);
                 return true;
             },
             1,
             {"too large to expand: with register 'R%s' of peripheral 'P' (dim 4000001)"}},
        Case{"ValuesTooManyToExpand",
             [](Setting& s, std::string& a) {
                 // 15000 registers alone are far below the limit of 500000; it is what each one
                 // carries that takes the total over.
                 a = "build " + Fixture("many_values.svd") + Out(s);
                 return true;
             },
             1,
             {"too large to expand: with register 'R%s' of peripheral 'P' (dim 15000)"}},
        Case{"PeripheralArrayTooLargeToExpand",
             [](Setting& s, std::string& a) {
                 a = "build " + Fixture("peripheral_array.svd") + Out(s);
                 return true;
             },
             1,
             {"too large to expand: with the array of peripheral 'U%S' (dim 100000)"}},
        Case{"ExactlyTheLimitBuilds",
             [](Setting& s, std::string& a) {
                 // 250,000 registers with one field each.
                 WriteRegisterArray(s.dir / "exact.svd", "EXACT", 250000, false);
                 // 250000 registers and 250000 fields make 500000, the highest total that is still
                 // accepted.
                 a = "build " + (s.dir / "exact.svd").string() + Out(s) + " --no-per -v";
                 return true;
             },
             0,
             {"Creating output quarlin for module 'P'"}},
        Case{"OneBeyondTheLimitIsRefused",
             [](Setting& s, std::string& a) {
                 // The same array plus ONE_MORE gives 500001, the smallest total that is refused.
                 // Together with the case above this pins the limit from both sides.
                 WriteRegisterArray(s.dir / "over.svd", "EXACT", 250000, true);
                 a = "build " + (s.dir / "over.svd").string() + Out(s) + " --no-per";
                 return true;
             },
             1,
             {"too large to expand: with peripheral 'P' the device would have more than 500000 "
              "registers, fields and values."}},
        // Every model of a family stays loaded until the merged one is written.
        // What a user reads when the memory runs out, with the file it met.
        Case{"OutOfMemoryIsSaidWithTheFile",
             [](Setting& s, std::string& a) {
                 // This size is accepted by the expansion limit, as ExactlyTheLimitBuilds shows,
                 // so the run gets far enough to use up its memory.
                 WriteRegisterArray(s.dir / "exact.svd", "EXACT", 250000, false);
                 // The shell counts this limit in units of 1024 bytes, so the command gets about
                 // 244 MiB of address space.
                 s.prefix = "ulimit -v 250000;";
                 a = "build " + (s.dir / "exact.svd").string() + Out(s);
                 // The address sanitizer reserves far more address space than any such limit.
                 s.whyNot = "the address sanitizer needs more address space than the limit";
                 // False under the sanitizer, which skips the case with the reason set above.
                 return !kAddressSanitizer;
             },
             1,
             {"exact.svd: Memory allocation failed"}},
        Case{"FamilyTooLargeToMerge",
             [](Setting& s, std::string& a) {
                 // 340,000 registers and fields each: two build together, three are too many.
                 a = "build";
                 // Each file expands to 170000 registers and 170000 fields, below the limit for
                 // one device. Two reach 680000, and the third brings 1020000, past the 1000000
                 // allowed for a family.
                 for (const std::string chip : {"CHIPA", "CHIPB", "CHIPC"}) {
                     WriteRegisterArray(s.dir / (chip + ".svd"), chip, 170000, false);
                     // The order on the command line matters: CHIPC comes last, so the message
                     // starts with its file.
                     a += " " + (s.dir / (chip + ".svd")).string();
                 }
                 a += Out(s);
                 return true;
             },
             1,
             {"CHIPC.svd: The devices CHIPA, CHIPB, CHIPC are too large to merge: together they "
              "would have more than 1000000 registers, fields and values; build them in smaller "
              "families."}}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
