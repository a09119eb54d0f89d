/*
 * Checks AsciiOutputFile against real files in a temporary directory. Text goes into its stream,
 * Drain may pass it on along the way, and Close or destruction stores the rest. Characters outside
 * ASCII arrive as '?'. The later tests cover places that cannot be opened: a FIFO throws, while a
 * directory or a missing folder makes Open return false with the reason in errno.
 */
#include "output/ascii_output_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "korvane/exception.hpp"
#include "support/temp_dir.hpp"

namespace korvane {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
    // Binary mode keeps line ends as stored, so the comparison is byte for byte.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// What stands at the place before the file is opened, and what the file then holds.
struct PlaceCase {
    // Also the suffix of the generated test name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    bool existing;
    std::ios::openmode mode;
    const char* expected;
};

// Named by what it is, not by its bytes, so that a failure reads the same in every build.
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class AsciiOutputFilePlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(AsciiOutputFilePlace, HoldsTheOldTextOnlyWhenAppending) {
    const PlaceCase& c = GetParam();
    test::TempDir dir;
    const fs::path path = dir.path() / "out.per";
    if (c.existing) WriteText(path, "old\n");
    AsciiOutputFile file;
    ASSERT_TRUE(file.Open(path, c.mode));
    // The two UTF-8 bytes of this one character must give a single '?', not two.
    file.stream() << "caf\xc3\xa9\n";
    file.Drain();
    file.stream() << "end\n";
    file.Close();
    EXPECT_EQ(ReadText(path), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Places, AsciiOutputFilePlace,
    ::testing::Values(PlaceCase{"new_truncate", false, std::ios::trunc, "caf?\nend\n"},
                      PlaceCase{"new_append", false, std::ios::app, "caf?\nend\n"},
                      PlaceCase{"old_truncate", true, std::ios::trunc, "caf?\nend\n"},
                      PlaceCase{"old_append", true, std::ios::app, "old\ncaf?\nend\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Draining after each line must neither lose, repeat nor reorder text, however the writes are
// split.
TEST(AsciiOutputFile, KeepsEveryPieceInOrderPastTheWriteSize) {
    test::TempDir dir;
    const fs::path path = dir.path() / "big.p";
    std::string expected;
    AsciiOutputFile file;
    ASSERT_TRUE(file.Open(path));
    for (int piece = 0; piece < 12000; ++piece) {
        const std::string line = "line " + std::to_string(piece) + " \xe2\x82\xac\n";
        file.stream() << line;
        expected += "line " + std::to_string(piece) + " ?\n";
        file.Drain();
        // By now about 107,000 characters have gone in, so some must be on disk before Close.
        if (piece == 9000) {
            EXPECT_GT(fs::file_size(path), 0u) << "large text waits too long";
        }
    }
    file.Close();
    EXPECT_EQ(ReadText(path), expected);
}

TEST(AsciiOutputFile, RefusesAFifoWithoutWaitingForAReader) {
    test::TempDir dir;
    const fs::path path = dir.path() / "fifo.per";
    // Opening a FIFO for writing normally blocks until a reader comes, and none ever does here, so
    // a plain open would hang the test.
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    AsciiOutputFile file;
    EXPECT_THROW(file.Open(path), QuarlinXMLException);
    EXPECT_FALSE(file.IsOpen());
}

TEST(AsciiOutputFile, ADirectoryAtThePlaceFailsToOpen) {
    test::TempDir dir;
    const fs::path path = dir.path() / "folder.per";
    fs::create_directory(path);
    AsciiOutputFile file;
    EXPECT_FALSE(file.Open(path));
    EXPECT_EQ(errno, EISDIR);
}

TEST(AsciiOutputFile, AMissingFolderFailsToOpenWithItsReason) {
    test::TempDir dir;
    AsciiOutputFile file;
    EXPECT_FALSE(file.Open(dir.path() / "missing" / "x.per"));
    // Open must leave errno as the failed call set it, since the caller reads the reason from
    // there.
    EXPECT_EQ(errno, ENOENT);
}

TEST(AsciiOutputFile, TextLeftAtDestructionIsStillStored) {
    test::TempDir dir;
    const fs::path path = dir.path() / "left.m";
    {
        // The inner scope destroys the file without Close, before the text is read back.
        AsciiOutputFile file;
        ASSERT_TRUE(file.Open(path));
        file.stream() << "partial\n";
    }
    EXPECT_EQ(ReadText(path), "partial\n");
}

}  // namespace
}  // namespace korvane
