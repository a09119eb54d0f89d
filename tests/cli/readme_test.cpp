#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "support/golden.hpp"

namespace {

namespace fs = std::filesystem;

// The README shows the host example that the build compiles and runs, so the text a reader
// copies is the code that is known to work.
TEST(Readme, ShowsTheHostExampleThatIsBuilt) {
    const fs::path source = fs::path(KORVANE_SOURCE_DIR);
    const std::string readme = korvane::test::ReadFile(source / "README.md");
    std::istringstream example(
        korvane::test::ReadFile(source / "examples" / "host" / "convert_and_compile.cpp"));
    std::string indented;
    for (std::string line; std::getline(example, line);) {
        indented += line.empty() ? "\n" : "    " + line + "\n";
    }
    ASSERT_FALSE(indented.empty());
    EXPECT_NE(readme.find(indented), std::string::npos)
        << "README.md must hold examples/host/convert_and_compile.cpp, indented by 4 blanks";
}

}  // namespace
