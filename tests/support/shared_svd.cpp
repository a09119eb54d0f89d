#include "support/shared_svd.hpp"

#include <algorithm>

namespace korvane::test {
namespace fs = std::filesystem;

fs::path SharedSvdDir() { return fs::path(KORVANE_SHARED_SVD_DIR).lexically_normal(); }

std::vector<fs::path> SharedSvdFiles() {
    std::vector<fs::path> files;
    if (!fs::is_directory(SharedSvdDir())) {
        return files;
    }
    for (const auto& e : fs::directory_iterator(SharedSvdDir())) {
        if (e.is_regular_file() && e.path().extension() == ".svd") files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace korvane::test
