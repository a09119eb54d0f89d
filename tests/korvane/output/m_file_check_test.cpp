/*
 * Checks ParseMFile, which rewrites an M file in place: menu commands move to a common column,
 * tabs become four blanks and line ends become CR LF. A test puts a file into its own temporary
 * directory, runs the call, and compares the bytes, the warnings or the exception text, and the
 * names left in the directory. Those names show whether a temporary file stayed behind, after
 * success as well as after failure.
 */
#include "output/m_file_check.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "support/expect_message.hpp"
#include "support/golden.hpp"
#include "support/temp_dir.hpp"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the line ends as given on platforms that would translate them. The stream is
// closed on return, before ParseMFile reads the file.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Lists direct children alone, files and directories alike, sorted because iteration order is
// unspecified.
std::vector<std::string> DirectoryEntries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ParseMFile, WorkedExampleAlignsCommandsAndLeavesNoOtherFile) {
    test::TempDir dir;
    const fs::path mFile = dir.path() / "menchip.m";
    fs::copy_file(test::TestPath("data/m_file/worked_example.m"), mFile);
    MessageQueue queue;
    std::mutex mutex;
    ParseMFile(mFile.string(), &queue, &mutex);
    test::ExpectMatchesGolden(test::ReadFile(mFile), "golden/m_file/worked_example.m");
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(DirectoryEntries(dir.path()), std::vector<std::string>{"menchip.m"});
}

struct AlignCase {
    const char* name;
    std::string input;
    std::string want;
    std::vector<std::string> warnings;
};

TEST(ParseMFile, Table) {
    // The command column is the longest label end plus 3, rounded up to a multiple of 4. The item
    // "AB" ends at 13, and 16 fits exactly; "ABCDEFG" ends at 18, so 21 becomes 24, which leaves 6
    // blanks. The tab-indented item ends at 13 and gets column 16, but with the tab written as
    // four blanks it is already 16 wide, so no blank remains. A last line without a line end gains
    // one, while empty input stays empty.
    const std::vector<AlignCase> cases = {
        {"NoMenuItems", "add\nmenu\n(\n\n)", "add\r\nmenu\r\n(\r\n\r\n)\r\n", {}},
        {"EveryLineEndBecomesCrLf", "a\r\nb\rc\n\nd\r\n", "a\r\nb\r\nc\r\n\r\nd\r\n", {}},
        {"Empty", "", "", {}},
        {"BlanksOnlyLineCopied", " \t \n", " \t \r\n", {}},
        {"LabelsOfDifferentLengths",
         "menuitem \"A\" \"x\"\n  menuitem \"Longer label\" \"y\"\n",
         "menuitem \"A\"                \"x\"\r\n"
         "  menuitem \"Longer label\"   \"y\"\r\n",
         {}},
        {"ColumnExactlyThreeAfterTheLabel",
         "menuitem \"AB\" \"x\"\n",
         "menuitem \"AB\"   \"x\"\r\n",
         {}},
        {"ColumnRoundedUp",
         "menuitem \"ABCDEFG\" \"x\"\n",
         "menuitem \"ABCDEFG\"      \"x\"\r\n",
         {}},
        // The column counts the tab as one character, the written line as four blanks.
        {"TabIndentedItemAlone", "\tmenuitem \"A\" \"cmd\"\n", "    menuitem \"A\"\"cmd\"\r\n", {}},
        {"TabInsideTheLabel",
         "menuitem\t\"A\tB\" \"cmd\"\n",
         "menuitem    \"A    B\"\"cmd\"\r\n",
         {}},
        {"TextBetweenLabelAndCommandDropped",
         "menuitem \"A\" junk \"cmd\" tail\n",
         "menuitem \"A\"    \"cmd\" tail\r\n",
         {}},
        {"MenuItemNotAtTheStartIsNoItem",
         "popup \"menuitem x\" \"y\"\n",
         "popup \"menuitem x\" \"y\"\r\n",
         {}},
        {"CaseSensitive", "MenuItem \"A\" \"x\"\n", "MenuItem \"A\" \"x\"\r\n", {}},
        {"ItemWithoutCommandKeepsItsLabel",
         "  menuitem \"A\"  \n  menuitem \"BB\" \"c\"\n",
         "  menuitem \"A\"\r\n  menuitem \"BB\"     \"c\"\r\n",
         {"There is an Error in .m file, menu item is empty:   menuitem \"A\"  "}},
        {"UnclosedLabelCopiedAndReported",
         "menuitem \"A\nmenuitem \"B\" \"c\"\n",
         "menuitem \"A\r\nmenuitem \"B\"    \"c\"\r\n",
         {"There is an Error in .m file, menu item label is not closed: menuitem \"A"}},
    };
    for (const AlignCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const fs::path mFile = dir.path() / "menchip.m";
        WriteText(mFile, c.input);
        MessageQueue queue;
        std::mutex mutex;
        ParseMFile(mFile.string(), &queue, &mutex);
        EXPECT_EQ(test::ReadFile(mFile), c.want);
        // Warnings quote the line as it was read: the trailing blanks of the item without a
        // command are in the message though not in the file.
        EXPECT_EQ(queue, c.warnings);
        EXPECT_EQ(DirectoryEntries(dir.path()), std::vector<std::string>{"menchip.m"});
    }
}

// A temporary file or backup under a fixed name could overwrite a neighbour, so the contents are
// compared as well as the names. A null queue and mutex will do, as this input gives no warning.
TEST(ParseMFile, OtherFilesInTheDirectoryAreNotTouched) {
    test::TempDir dir;
    const fs::path mFile = dir.path() / "menchip.m";
    WriteText(mFile, "menuitem \"A\" \"x\"\n");
    WriteText(dir.path() / "tmp_m_file.m", "someone else's");
    WriteText(dir.path() / "menchip.txt", "not a backup");
    ParseMFile(mFile.string(), nullptr, nullptr);
    EXPECT_EQ(test::ReadFile(mFile), "menuitem \"A\"    \"x\"\r\n");
    EXPECT_EQ(test::ReadFile(dir.path() / "tmp_m_file.m"), "someone else's");
    EXPECT_EQ(test::ReadFile(dir.path() / "menchip.txt"), "not a backup");
    EXPECT_EQ(DirectoryEntries(dir.path()),
              (std::vector<std::string>{"menchip.m", "menchip.txt", "tmp_m_file.m"}));
}

TEST(ParseMFile, RelativePathUsesTheCurrentDirectory) {
    test::TempDir dir;
    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    WriteText("menchip.m", "menuitem \"A\" \"x\"\n");
    ParseMFile("menchip.m", nullptr, nullptr);
    // The current directory belongs to the whole process, so it is put back before the checks and
    // before dir is destroyed.
    fs::current_path(before);
    EXPECT_EQ(test::ReadFile(dir.path() / "menchip.m"), "menuitem \"A\"    \"x\"\r\n");
    EXPECT_EQ(DirectoryEntries(dir.path()), std::vector<std::string>{"menchip.m"});
}

TEST(ParseMFile, MissingFileFailsAndLeavesNothingBehind) {
    test::TempDir dir;
    const fs::path mFile = dir.path() / "menchip.m";
    const std::string message = test::ThrownMessage<std::system_error>(
        [&] { ParseMFile(mFile.string(), nullptr, nullptr); });
    // The text is searched for rather than compared whole, because what() of a system_error also
    // carries the system's own error text.
    EXPECT_NE(message.find("cannot open the M file " + mFile.string()), std::string::npos)
        << message;
    EXPECT_TRUE(DirectoryEntries(dir.path()).empty());
}

TEST(ParseMFile, FailedReplaceRemovesTheTemporaryFile) {
    // A directory in the M file's place can be read as nothing but not replaced by a file.
    test::TempDir dir;
    const fs::path mFile = dir.path() / "menchip.m";
    fs::create_directory(mFile);
    // The child makes the directory non-empty, so it can be neither replaced by a rename nor
    // removed as an empty directory.
    fs::create_directory(mFile / "inside");
    const std::string message = test::ThrownMessage<std::system_error>(
        [&] { ParseMFile(mFile.string(), nullptr, nullptr); });
    EXPECT_NE(message.find("cannot replace the M file " + mFile.string()), std::string::npos)
        << message;
    EXPECT_EQ(DirectoryEntries(dir.path()), std::vector<std::string>{"menchip.m"});
}

}  // namespace
}  // namespace korvane
