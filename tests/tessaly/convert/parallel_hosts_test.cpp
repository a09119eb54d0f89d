/*
 * Checks that several threads, each with its own converter, queue, mutex and model, can turn one
 * SVD file into compiled output at the same time. A run on the main thread gives the expected file
 * tree; six threads then repeat it, each into its own directory, and every tree must equal the
 * first. The threads share the settings object and the input path, which they only read.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "korvane/quarlin_xml.hpp"
#include "support/golden.hpp"
#include "support/temp_dir.hpp"
#include "tessaly/builtin_schema.hpp"
#include "tessaly/svd_to_xml_converter.hpp"

namespace tessaly {
namespace {

namespace fs = std::filesystem;
using korvane::QuarlinXMLCompilationSettings;

using FileTree = std::map<std::string, std::string>;

FileTree ReadTree(const fs::path& dir) {
    FileTree files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file()) {
            // Keys are relative to `dir`, so trees from different directories compare equal when
            // names and bytes agree.
            files[fs::relative(entry.path(), dir).string()] = korvane::test::ReadFile(entry.path());
        }
    }
    return files;
}

// What a host does for one device, with no libxml2 set-up of its own: convert in memory, load,
// compile into `out`. One settings object is shared read-only by every thread's converter.
FileTree ConvertAndCompile(const QuarlinXMLCompilationSettings& shared, const fs::path& svd,
                           const fs::path& out) {
    korvane::MessageQueue queue;
    std::mutex mutex;
    SvdToXmlConverter converter(shared);
    converter.convertToXMLWithSchemaText(svd.string(), BuiltinSvdSchema(), &queue, &mutex, false,
                                         0);
    // A constant time goes into the model, so a clock that moves on between runs cannot make two
    // trees differ.
    std::tm fixed{};
    fixed.tm_year = 126;
    fixed.tm_mday = 1;
    korvane::QuarlinXML model;
    model.LoadXMLs(converter.m_XMLs, converter.m_XMLsNames, converter.m_TopXML,
                   converter.m_TopXMLID.value_or(""), "", &queue, &mutex, "perchip.p", fixed);
    QuarlinXMLCompilationSettings settings = shared;
    settings.outputPath = out.string();
    settings.outputQuarlinname = "perchip.per";
    settings.outputPFilename = "perchip.p";
    settings.outputPhDirectory = "ph";
    model.compileAndWrite(settings, &queue, &mutex, "test");
    return ReadTree(out);
}

TEST(ParallelHosts, ThreadsConvertAndCompileLikeOneThreadAlone) {
    const fs::path svd = fs::path(KORVANE_SOURCE_DIR) / "examples" / "acme_mc1.svd";
    const QuarlinXMLCompilationSettings shared;
    korvane::test::TempDir dir;
    const FileTree alone = ConvertAndCompile(shared, svd, dir.path() / "alone");
    // Empty trees would equal each other, so a reference run that wrote nothing ends the test
    // here.
    ASSERT_FALSE(alone.empty());

    constexpr int kThreads = 6;
    // Both vectors have their full size before a thread starts, and each thread writes only its
    // own element, so no lock is needed.
    std::vector<FileTree> results(kThreads);
    std::vector<std::string> errors(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // An exception that leaves a thread's function ends the process, so its text is kept
            // and checked after the joins.
            try {
                results[t] = ConvertAndCompile(shared, svd, dir.path() / std::to_string(t));
            } catch (const std::exception& e) {
                errors[t] = e.what();
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(errors[t], "");
        EXPECT_EQ(results[t], alone);
    }
}

}  // namespace
}  // namespace tessaly
