/*
 * Reads the XML files of a test directory and loads them into one model, with top.xml passed apart
 * from the module files.
 */
#include "support/intermediate_dir.hpp"

#include <algorithm>
#include <vector>

#include "support/golden.hpp"

namespace korvane::test {

QuarlinXML LoadIntermediateDirectory(const std::filesystem::path& directory,
                                     const std::string& device, const std::string& pFileName) {
    std::vector<std::filesystem::path> modules;
    for (const auto& entry : std::filesystem::directory_iterator(TestPath(directory))) {
        if (entry.path().extension() == ".xml" && entry.path().filename() != "top.xml") {
            modules.push_back(entry.path());
        }
    }
    // Directory iteration has no defined order, so sorting keeps the module order the same between
    // runs; texts and names then share their indexes.
    std::sort(modules.begin(), modules.end());
    std::vector<std::string> texts, names;
    for (const auto& path : modules) {
        texts.push_back(ReadFile(path));
        names.push_back(path.stem().string());
    }
    // A fixed time keeps the load independent of the clock; tm_year counts from 1900 and tm_mon
    // from 0.
    std::tm at{};
    at.tm_year = 2026 - 1900;
    at.tm_mon = 1;
    at.tm_mday = 3;
    at.tm_hour = 7;
    at.tm_min = 5;
    at.tm_sec = 9;
    QuarlinXML model;
    model.LoadXMLs(texts, names, ReadFile(TestPath(directory) / "top.xml"), device, "", nullptr,
                   nullptr, pFileName, at);
    return model;
}

}  // namespace korvane::test
