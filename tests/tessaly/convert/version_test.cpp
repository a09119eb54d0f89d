#include "tessaly/version.hpp"

#include <gtest/gtest.h>

#include <string>

TEST(TessalyVersion, IsSet) { EXPECT_EQ(std::string(tessaly::version()), "0.1.0"); }
