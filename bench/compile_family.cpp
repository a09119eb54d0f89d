// Times `korvane compile` on families of 2, 4, 8 and 16 devices made of the vendor SVD files
// (each converted once; past the last file the list starts over under other device names) and
// prints cpu time and peak memory per family and per device. Goal: the peak grows with the
// models, not with the document texts, so the figures per device stay about level.
//
//   bench_compile_family [SVD_FOLDER [KORVANE]]   (default: the shared vendor folder and the
//                                                 command built beside this benchmark)
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/process_usage.hpp"

namespace fs = std::filesystem;

using korvane::bench::PrintFamilyHeading;
using korvane::bench::PrintFamilyRow;
using korvane::bench::RunMeasured;

int main(int argc, char** argv) {
    const fs::path svdDir = argc > 1 ? fs::path(argv[1]) : fs::path(KORVANE_SHARED_SVD_DIR);
    // Another build of the command may be given to compare two versions on the same inputs.
    const std::string program = argc > 2 ? argv[2] : KORVANE_BINARY;
    std::vector<fs::path> svds;
    if (fs::is_directory(svdDir)) {
        for (const auto& e : fs::directory_iterator(svdDir)) {
            if (e.is_regular_file() && e.path().extension() == ".svd") svds.push_back(e.path());
        }
    }
    if (svds.empty()) {
        std::printf("no vendor SVD files in %s; nothing to measure\n", svdDir.c_str());
        return 0;
    }
    std::sort(svds.begin(), svds.end());
    const fs::path work =
        fs::temp_directory_path() / ("korvane-bench-compile-" + std::to_string(getpid()));
    std::vector<fs::path> xmls;
    for (std::size_t i = 0; i < svds.size(); ++i) {
        const fs::path xml = work / ("xml" + std::to_string(i));
        const auto u =
            RunMeasured({program, "convert", svds[i].string(), "-q", "-o", xml.string()});
        if (u.status != 0) {
            std::printf("convert failed for %s; left out\n", svds[i].c_str());
            continue;
        }
        xmls.push_back(xml);
    }
    if (xmls.empty()) {
        fs::remove_all(work);
        return 1;
    }
    std::printf("%zu converted vendor files\n", xmls.size());
    PrintFamilyHeading();
    for (std::size_t devices = 2; devices <= 16; devices *= 2) {
        std::vector<std::string> command{program, "compile"};
        for (std::size_t d = 0; d < devices; ++d) command.push_back(xmls[d % xmls.size()].string());
        // A file used twice needs a second name; every device gets one so all runs compare.
        for (std::size_t d = 0; d < devices; ++d) {
            command.emplace_back("--device");
            command.push_back("DEV" + std::to_string(d));
        }
        for (const char* a : {"-q", "-o"}) command.emplace_back(a);
        command.push_back((work / "out").string());
        const auto u = RunMeasured(command);
        fs::remove_all(work / "out");
        if (u.status != 0) {
            std::printf("%8zu compile failed (status %d)\n", devices, u.status);
            continue;
        }
        PrintFamilyRow(devices, u);
    }
    fs::remove_all(work);
    return 0;
}
