/*
 * Scans the output folder before a build and throws when clearing the PH directory would break the
 * P file of a different device. P files other than the stem's own are read line by line for
 * include directives. The first one that names an existing file directly in the PH directory ends
 * the scan with the exception. A P file that cannot be opened yields no lines and so counts as no
 * conflict.
 */
#include "output_folder_guard.hpp"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace korvane::cli {
namespace fs = std::filesystem;
namespace {

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Resolves links and ".." so that two spellings of one directory compare equal; if that fails, the
// path is only tidied as text.
fs::path sameDirectory(const fs::path& path) {
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(path, error);
    return error ? path.lexically_normal() : resolved;
}

// The first PH file that `pFile` includes from `phDirectory` and that is there to be deleted.
std::string includedPhFile(const fs::path& pFile, const fs::path& outputDir,
                           const fs::path& phDirectory) {
    std::ifstream in(pFile, std::ios::binary);
    std::string line;
    static const std::string kInclude = "%include ";
    while (std::getline(in, line)) {
        const auto at = line.find(kInclude);
        // Only spaces may stand before the directive, so "// %include ph/a.ph" is passed over.
        if (at == std::string::npos || line.find_first_not_of(' ') != at) continue;
        std::string name = line.substr(at + kInclude.size());
        while (!name.empty() && (name.back() == '\r' || name.back() == ' ')) name.pop_back();
        if (!endsWith(name, ".ph")) continue;
        const fs::path included = outputDir / name;
        std::error_code error;
        // With output folder "out" and PH directory "ph", "ph/a.ph" has the parent out/ph and
        // counts, while "a.ph" has the parent out and does not.
        if (sameDirectory(included.parent_path()) == phDirectory &&
            fs::is_regular_file(included, error)) {
            return included.string();
        }
    }
    return {};
}

}  // namespace

void RefuseToDeleteAnotherDevicesFiles(const Options& o, const std::string& stem) {
    if (o.noP) return;
    const fs::path outputDir = o.outputDir;
    std::error_code error;
    if (!fs::is_directory(outputDir / o.phDir, error)) return;
    const fs::path phDirectory = sameDirectory(outputDir / o.phDir);
    // The P file name that CompileModels gives this stem; without the exception for it, no device
    // could be rebuilt in place.
    const std::string mine = "per" + stem + ".p";
    for (const auto& entry : fs::directory_iterator(outputDir, error)) {
        const std::string name = entry.path().filename().string();
        if (name == mine || !endsWith(name, ".p") || !entry.is_regular_file(error)) continue;
        const std::string included = includedPhFile(entry.path(), outputDir, phDirectory);
        if (included.empty()) continue;
        std::string other = name.substr(0, name.size() - 2);
        if (other.starts_with("per")) other.erase(0, 3);
        throw std::runtime_error(
            outputDir.string() + " holds the files of another device, '" + other + "' (" +
            entry.path().string() + " includes " + included + "); building '" + stem +
            "' there would delete the PH files in " + (outputDir / o.phDir).string() +
            ". Nothing was changed: build '" + stem +
            "' into another folder (-o DIR) or give it its own PH directory (--ph-dir DIR)");
    }
}

}  // namespace korvane::cli
