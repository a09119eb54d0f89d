#include "tessaly/version.hpp"

#include <gtest/gtest.h>

#include <string>

#include "korvane/version.hpp"

namespace {

// Both libraries report the one version the build sets, not a text of their own.
TEST(LibraryVersion, BothLibrariesReportTheProjectVersion) {
    EXPECT_EQ(std::string(tessaly::version()), KORVANE_PROJECT_VERSION);
    EXPECT_EQ(std::string(korvane::version()), KORVANE_PROJECT_VERSION);
}

}  // namespace
