/*
 * Makes a uniquely named directory on construction and deletes its whole tree on destruction.
 */
#include "support/temp_dir.hpp"

#include <cstdlib>
#include <string>
#include <system_error>

namespace korvane::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvane-test-XXXXXX").string();
    // mkdtemp replaces the trailing X's in place, so `pattern` holds the real path only after this
    // call.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::filesystem::filesystem_error("mkdtemp",
                                                std::error_code(errno, std::generic_category()));
    }
    mPath = pattern;
}

TempDir::~TempDir() {
    // With an error_code, a failed removal is not thrown out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
}

}  // namespace korvane::test
