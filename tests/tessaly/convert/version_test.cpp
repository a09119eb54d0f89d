#include <string>

#include <gtest/gtest.h>

#include "tessaly/version.hpp"

TEST(TessalyVersion, IsSet) { EXPECT_EQ(std::string(tessaly::version()), "0.1.0"); }
