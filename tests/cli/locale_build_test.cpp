/*
 * Builds the same input twice with the real binary, once under the C locale and once under a
 * second one, and compares messages, exit codes, file names and file contents. The cases cover
 * single files and families, from the fixtures and from the vendor folder, with and without
 * sorting. The last test compares one sorted family build under C with stored files, which shows
 * that the order itself is right and not merely the same twice.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/golden.hpp"
#include "support/shared_svd.hpp"
#include "support/temp_dir.hpp"

// The same input gives byte-identical files whatever the locale of the environment.
namespace {
namespace fs = std::filesystem;
using korvane::test::ReadFile;

// Danish collation treats "aa" as a letter after "z", so a name such as «aaport» would move if
// sorting followed the environment.
constexpr const char* kSecondLocale = "da_DK.UTF-8";

bool LocaleInstalled(const char* name) {
    // Copied into a string because the next setlocale call may overwrite the returned text. The
    // probe changes the locale of the whole test process, so it is restored before returning.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const bool installed = std::setlocale(LC_ALL, name) != nullptr;
    std::setlocale(LC_ALL, saved.c_str());
    return installed;
}

// Runs the command under LC_ALL=`locale`; its messages are part of what is compared.
std::string buildUnder(const std::string& locale, const std::string& arguments,
                       const fs::path& out) {
    const std::string command = "LC_ALL=" + locale + " SOURCE_DATE_EPOCH=1767225600 " +
                                std::string(KORVANE_BINARY) + " build " + arguments + " -o " +
                                out.string() + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "popen failed";
    std::string output;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    const int raw = pclose(pipe);
    // The exit code is added to the text, so one comparison covers messages and status; -1 stands
    // for a process that did not exit normally.
    return output + "exit " + std::to_string(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1) + "\n";
}

std::vector<fs::path> filesBelow(const fs::path& root) {
    std::vector<fs::path> files;
    if (!fs::exists(root)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), root));
    }
    // Directory order is unspecified, so the relative paths are sorted to make the two lists
    // comparable.
    std::sort(files.begin(), files.end());
    return files;
}

void expectSameBuildUnderBothLocales(const std::string& arguments) {
    if (!LocaleInstalled(kSecondLocale)) {
        // GTEST_SKIP returns from this function only, so a caller should have nothing left to do
        // after the call.
        GTEST_SKIP() << "locale " << kSecondLocale
                     << " is not installed (scripts/install-deps.sh generates it)";
    }
    korvane::test::TempDir dir;
    // Both runs write to the same path, so that messages naming it compare equal.
    const fs::path out = dir.path() / "out";
    const std::string cMessages = buildUnder("C", arguments, out);
    // Moves the first result away so that the second run starts without an output folder, as the
    // first did. It throws when the first run wrote no folder.
    fs::rename(out, dir.path() / "C");
    const std::string otherMessages = buildUnder(kSecondLocale, arguments, out);
    EXPECT_EQ(otherMessages, cMessages);
    const std::vector<fs::path> files = filesBelow(dir.path() / "C");
    EXPECT_EQ(filesBelow(out), files);
    // Two trees that are both empty or nearly so would compare equal; this makes sure a real build
    // was compared.
    EXPECT_GE(files.size(), 5u) << cMessages;
    for (const fs::path& file : files) {
        EXPECT_TRUE(ReadFile(out / file) == ReadFile(dir.path() / "C" / file))
            << file << " differs between LC_ALL=C and LC_ALL=" << kSecondLocale;
    }
}

std::string fixture(const char* name) {
    return (fs::path(KORVANE_TESTS_DIR) / "data/svd/locale" / name).string();
}

struct LocaleCase {
    std::string name;
    std::vector<std::string> files;  // under the fixture folder, or the vendor folder
    bool vendor;
    std::string options;
};

// GoogleTest uses this to print the parameter in its messages; without it the raw bytes of the
// struct would be shown.
std::ostream& operator<<(std::ostream& out, const LocaleCase& c) { return out << c.name; }

class SameUnderEveryLocale : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(SameUnderEveryLocale, WholeBuildIsByteIdentical) {
    const LocaleCase& c = GetParam();
    if (c.vendor) KORVANE_REQUIRE_SHARED_SVD();
    std::string arguments;
    for (const std::string& file : c.files) {
        arguments +=
            (c.vendor ? (korvane::test::SharedSvdDir() / file).string() : fixture(file.c_str())) +
            " ";
    }
    expectSameBuildUnderBothLocales(arguments + c.options);
}

INSTANTIATE_TEST_SUITE_P(
    Builds, SameUnderEveryLocale,
    ::testing::Values(
        LocaleCase{"fixture", {"beta.svd"}, false, ""},
        LocaleCase{"fixture_sorted", {"beta.svd"}, false, "--sort-top"},
        LocaleCase{"family_sorted", {"beta.svd", "alpha.svd"}, false, "--sort-top"},
        LocaleCase{"family_other_way", {"alpha.svd", "beta.svd"}, false, "--sort-top"},
        LocaleCase{"vendor_sorted", {"nrf52833.svd"}, true, "--sort-top"},
        LocaleCase{"vendor_family_sorted", {"nrf52833.svd", "nrf52840.svd"}, true, "--sort-top"}),
    [](const auto& info) { return info.param.name; });

// Under C, the order is still linguistic: «aaport», «ADC», «spi», «UART» ..., and merged
// conditions name «alpha» before «BETA».
TEST(LocaleBuild, CharacterCodeLocaleStillSortsLinguistically) {
    korvane::test::TempDir dir;
    const std::string messages = buildUnder(
        "C", fixture("beta.svd") + " " + fixture("alpha.svd") + " --sort-top", dir.path());
    // Nothing but the added exit line may appear, so any warning fails the test.
    EXPECT_EQ(messages, "exit 0\n");
    korvane::test::ExpectTreeMatchesGolden(dir.path(), "golden/cli/locale/expected");
}

}  // namespace
