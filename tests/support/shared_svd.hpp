#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace korvane::test {

/// The folder of real vendor SVD files next to the project (../shared/svd).
std::filesystem::path SharedSvdDir();

/// Every *.svd file of that folder, sorted by name; empty when the folder is absent.
std::vector<std::filesystem::path> SharedSvdFiles();

/// Its subfolder of vendor files with unusual but valid forms (../shared/svd/quirks).
std::filesystem::path SharedSvdQuirksDir();

/// The patch sets and their expected results beside the vendor files (../shared/patches).
std::filesystem::path SharedPatchesDir();

/// Every *.svd file of the quirks folder, sorted by name; empty when the folder is absent.
std::vector<std::filesystem::path> SharedSvdQuirkFiles();

/// The small files that show one fault each (../shared/cases).
std::filesystem::path SharedCasesDir();

/// Every *.svd file of the cases folder, sorted by name; empty when the folder is absent.
std::vector<std::filesystem::path> SharedCaseFiles();

}  // namespace korvane::test

/// Skips the current test with a clear message when ../shared/patches is absent.
#define KORVANE_REQUIRE_SHARED_PATCHES()                                               \
    do {                                                                               \
        if (!std::filesystem::is_directory(::korvane::test::SharedPatchesDir())) {     \
            GTEST_SKIP() << "patch set folder " << ::korvane::test::SharedPatchesDir() \
                         << " is absent; skipping the test on real patch sets";        \
        }                                                                              \
    } while (false)

/// Skips the current test with a clear message when ../shared/svd is absent.
#define KORVANE_REQUIRE_SHARED_SVD()                                                \
    do {                                                                            \
        if (!std::filesystem::is_directory(::korvane::test::SharedSvdDir())) {      \
            GTEST_SKIP() << "vendor SVD folder " << ::korvane::test::SharedSvdDir() \
                         << " is absent; skipping the test on real files";          \
        }                                                                           \
    } while (false)
