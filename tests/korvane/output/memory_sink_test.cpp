/*
 * Runs the output stage against a sink that keeps each file's text in a map from path to text, so
 * a test can inspect the output without a directory. One test compiles the same input to disk and
 * to the sink and compares the two sets. Another makes the sink refuse one path at a time and
 * checks the error that comes out. The last calls the tree writer directly, which first needs a
 * prepared model and a context that ties it to the settings, the sink and the PH names.
 */
#include "memory_sink.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "driver_fixture.hpp"
#include "korvane/exception.hpp"
#include "render/tree/architecture_tree_writer.hpp"
#include "output/compilation.hpp"
#include "prepare/prepared_model.hpp"
#include "support/temp_dir.hpp"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends as they are stored; a text-mode read could turn "\r\n" into "\n" on
// some platforms and break the byte comparison with the sink.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Three modules in two top-level sub-systems, with "inner" nested in "Wdog", so the output has to
// cover a plain entry and a nested tree. The ids matter: the body maps in the tests use "w" and
// "w2" as keys.
const char* kTop =
    "<Top Name=\"DEMO\">"
    "<SubSystem Name=\"Uart0\"><Module id=\"u0\" base=\"0x1000\"><ShortName>UART0</ShortName>"
    "<LongName>Unit</LongName></Module></SubSystem>"
    "<SubSystem Name=\"Wdog\"><Module id=\"w\" base=\"0x2000\"><ShortName>WDOG</ShortName>"
    "<LongName>Watchdog</LongName></Module>"
    "<SubSystem Name=\"inner\"><Module id=\"w2\" base=\"0x3000\"><ShortName>WDOG2</ShortName>"
    "<LongName>Watchdog</LongName></Module></SubSystem></SubSystem></Top>";

// The whole output set goes through the sink: in memory it is byte for byte what the file
// system gets, and nothing reaches the disk.
TEST(MemorySink, HoldsTheSameFilesAsTheFileSystemAndTouchesNoFile) {
    test::TempDir temp;
    const fs::path onDisk = temp.path() / "disk";
    const fs::path inMemory = temp.path() / "memory";
    MessageQueue messages;
    std::mutex mutex;
    const std::map<std::string, std::string> bodies = {{"w", "watchdog"}, {"w2", "watchdog"}};

    auto model = test::LoadDriverModelFromText(kTop, bodies);
    model->compileAndWrite(test::DriverSettings(onDisk), &messages, &mutex, "unit");

    // The second run starts from a freshly loaded model, so nothing the first compilation may have
    // changed in its model can influence the comparison.
    auto again = test::LoadDriverModelFromText(kTop, bodies);
    test::MemorySink sink;
    CompileAndWrite(*again, test::DriverSettings(inMemory), sink, &messages, &mutex, "unit");
    EXPECT_FALSE(fs::exists(inMemory));

    std::vector<std::string> diskFiles;
    for (const auto& entry : fs::recursive_directory_iterator(onDisk)) {
        if (!entry.is_directory())
            diskFiles.push_back(fs::relative(entry.path(), onDisk).generic_string());
    }
    // Directory iteration has no fixed order, while the sink's map yields its paths sorted;
    // without this sort the list comparison below could fail on equal sets.
    std::sort(diskFiles.begin(), diskFiles.end());
    std::vector<std::string> memoryFiles;
    // This loop visits just the files the sink holds, so it finds differing texts but not a file
    // that exists on disk alone. The comparison of the two name lists after it covers that case.
    for (const auto& [path, text] : sink.files) {
        memoryFiles.push_back(fs::relative(path, inMemory).generic_string());
        EXPECT_EQ(text, ReadFile(onDisk / memoryFiles.back())) << memoryFiles.back();
    }
    EXPECT_EQ(memoryFiles, diskFiles);
    EXPECT_EQ(memoryFiles.size(), 7u);  // PER, MEN, P, M and one PH file per module body
}

TEST(MemorySink, AFileTheSinkRefusesFailsTheCompilationWithItsName) {
    struct Case {
        std::string file;
        std::string message;
    };
    const Case cases[] = {
        {"perdemo.per",
         "Cannot create output file 'OUT/perdemo.per' for writing: Permission denied\""},
        {"mendemo.men", "Cannot create output file"},
        {"mendemo.m", "Cannot create output file"},
        {"ph/uart0.ph", "Cannot open PH file"},
    };
    for (const Case& c : cases) {
        const fs::path out = "/no-such-dir/korvane-memory-sink";
        auto model = test::LoadDriverModelFromText(kTop, {{"w", "watchdog"}, {"w2", "watchdog"}});
        test::MemorySink sink;
        // The refused path is built in the generic form with forward slashes, the same form the
        // tests use for the keys of the files map.
        sink.refused.insert((out / c.file).generic_string());
        // If nothing is thrown this text stays in place, the search below fails, and the failure
        // output says plainly that no exception came.
        std::string message = "<no exception>";
        try {
            CompileAndWrite(*model, test::DriverSettings(out), sink, nullptr, nullptr, "unit");
        } catch (const QuarlinXMLException& e) {
            message = e.Message;
        } catch (const fs::filesystem_error& e) {
            message = e.what();
        }
        std::string expected = c.message;
        // Only the first case carries the OUT marker. Its three characters are replaced by the
        // real directory, which gives 'Cannot create output file
        // '/no-such-dir/korvane-memory-sink/perdemo.per' ...'; the other cases are searched for
        // unchanged.
        if (const auto at = expected.find("OUT"); at != std::string::npos) {
            expected.replace(at, 3, out.string());
        }
        EXPECT_NE(message.find(expected), std::string::npos) << c.file << ": " << message;
    }
}

// The tree writer reads the prepared model and writes the trees into streams and the PH files
// into the sink.
TEST(MemorySink, TreeWriterWritesEachGroupBodyIntoItsPhFile) {
    auto model = test::LoadDriverModelFromText(kTop, {{"w", "watchdog"}, {"w2", "watchdog"}});
    const fs::path out = "/no-such-dir/korvane-tree";
    const QuarlinXMLCompilationSettings settings = test::DriverSettings(out);
    const PreparedModel prepared = Prepare(*model, settings);
    test::MemorySink sink;
    PhFileNames names;
    const TreeWriterContext context{prepared, settings, sink, nullptr, nullptr, names};
    std::ostringstream per;
    std::ostringstream p;
    std::vector<std::string> menu;
    // Index 1 is "Wdog", the sub-system with a module of its own and a nested one, so a single
    // call has to produce both levels.
    const SubSystem& wdog = model->mSubSystems.at(1);
    CompileAndWriteSubSystem(context, &per, &p, "WDOG,", wdog, 4, 8, menu);

    // Searching backwards from position 0 can match only at position 0, so this checks that the
    // text starts with the base line, not merely that it contains it.
    EXPECT_EQ(per.str().rfind("    base 0x2000\n    group.long 0x00++0x03\n", 0), 0u) << per.str();
    EXPECT_NE(per.str().find("    tree \"INNER\"\n        base 0x3000\n"), std::string::npos)
        << per.str();
    EXPECT_NE(p.str().find("%include ph/"), std::string::npos) << p.str();
    // One file for "w" and one for "w2". The assertion ends the test on a wrong count, since the
    // loop below would pass without checking anything if the sink were empty.
    ASSERT_EQ(sink.files.size(), 2u);
    for (const auto& [path, text] : sink.files) {
        EXPECT_EQ(fs::path(path).parent_path(), out / "ph") << path;
        EXPECT_FALSE(text.empty()) << path;
    }
    EXPECT_FALSE(fs::exists(out));
}

}  // namespace
}  // namespace korvane
