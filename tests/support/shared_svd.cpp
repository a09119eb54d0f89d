/*
 * Derives the shared test folders from KORVANE_SHARED_SVD_DIR and lists the SVD files in them. The
 * path functions work on the text of the path alone, so an absent folder shows up as an empty
 * list.
 */
#include "support/shared_svd.hpp"

#include <algorithm>

namespace korvane::test {
namespace fs = std::filesystem;

fs::path SharedSvdDir() { return fs::path(KORVANE_SHARED_SVD_DIR).lexically_normal(); }

fs::path SharedPatchesDir() {
    return (SharedSvdDir().parent_path() / "patches").lexically_normal();
}

namespace {

std::vector<fs::path> SvdFilesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    // directory_iterator would throw on an absent folder.
    if (!fs::is_directory(dir)) {
        return files;
    }
    // Not recursive, so the quirks subfolder stays out of the main list.
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.is_regular_file() && e.path().extension() == ".svd") files.push_back(e.path());
    }
    // Directory order is unspecified; sorting makes it repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

std::vector<fs::path> SharedSvdFiles() { return SvdFilesIn(SharedSvdDir()); }

fs::path SharedSvdQuirksDir() { return SharedSvdDir() / "quirks"; }

std::vector<fs::path> SharedSvdQuirkFiles() { return SvdFilesIn(SharedSvdQuirksDir()); }

fs::path SharedCasesDir() { return (SharedSvdDir() / ".." / "cases").lexically_normal(); }

std::vector<fs::path> SharedCaseFiles() { return SvdFilesIn(SharedCasesDir()); }

}  // namespace korvane::test
