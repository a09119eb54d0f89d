/*
 * Compares output with stored files, or replaces those files when the environment asks for it. The
 * tree comparison matches the two sets of relative paths first and hands files present on both
 * sides to the single-file comparison, which describes the first differing line. Reading and
 * writing are both binary, so line breaks are compared as stored.
 */
#include "support/golden.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace korvane::test {
namespace fs = std::filesystem;

namespace {

// Values other than "1", such as "0" or "true", leave the comparison on.
bool updating() {
    const char* flag = std::getenv("KORVANE_UPDATE_GOLDEN");
    return flag != nullptr && std::string(flag) == "1";
}

void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A readable report: the first line that differs, with its number, and both sizes.
std::string describeDifference(const std::string& actual, const std::string& expected) {
    std::istringstream a(actual), e(expected);
    std::string la, le;
    for (int line = 1;; ++line) {
        const bool ha = static_cast<bool>(std::getline(a, la));
        const bool he = static_cast<bool>(std::getline(e, le));
        // "a\n" and "a" split into the same lines, so both streams can end here without a
        // difference found.
        if (!ha && !he) {
            break;
        }
        if (ha != he || la != le) {
            std::ostringstream out;
            out << "first difference at line " << line
                << "\n  expected: " << (he ? "\"" + le + "\"" : "<end of file>")
                << "\n  actual:   " << (ha ? "\"" + la + "\"" : "<end of file>");
            return out.str();
        }
    }
    return "texts differ only in line endings or the final line break";
}

}  // namespace

fs::path TestPath(const fs::path& relative) {
    return relative.is_absolute() ? relative : fs::path(KORVANE_TESTS_DIR) / relative;
}

// A file that cannot be opened gives an empty string and no error, so ExpectMatchesGolden tests
// for existence before it reads.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void ExpectMatchesGolden(const std::string& actual, const fs::path& expected) {
    const fs::path file = TestPath(expected);
    if (updating()) {
        writeFile(file, actual);
        return;
    }
    ASSERT_TRUE(fs::exists(file)) << "golden file missing: " << file
                                  << " (run with KORVANE_UPDATE_GOLDEN=1 to create it)";
    const std::string want = ReadFile(file);
    if (want != actual) {
        ADD_FAILURE() << "output differs from " << file << ": " << describeDifference(actual, want);
    }
}

void ExpectTreeMatchesGolden(const fs::path& actualDir, const fs::path& expectedDir) {
    const fs::path want = TestPath(expectedDir);
    std::set<fs::path> actualFiles, expectedFiles;
    for (const auto& e : fs::recursive_directory_iterator(actualDir)) {
        if (e.is_regular_file()) actualFiles.insert(fs::relative(e.path(), actualDir));
    }
    if (updating()) {
        // The old tree goes first, so files that are no longer written do not stay behind as
        // expected ones.
        fs::remove_all(want);
        for (const auto& f : actualFiles) writeFile(want / f, ReadFile(actualDir / f));
        return;
    }
    // The iterator throws for a missing directory; without the tree, expectedFiles stays empty and
    // the files written are reported as unexpected.
    if (fs::exists(want)) {
        for (const auto& e : fs::recursive_directory_iterator(want)) {
            if (e.is_regular_file()) expectedFiles.insert(fs::relative(e.path(), want));
        }
    }
    for (const auto& f : expectedFiles) {
        if (!actualFiles.count(f)) ADD_FAILURE() << "expected file not written: " << f;
    }
    for (const auto& f : actualFiles) {
        if (!expectedFiles.count(f)) {
            ADD_FAILURE() << "unexpected file written: " << f;
        } else {
            ExpectMatchesGolden(ReadFile(actualDir / f), want / f);
        }
    }
}

}  // namespace korvane::test
