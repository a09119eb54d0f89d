// Measures `korvane build` against the floor (one streaming, validating parse of the same SVD
// file by bench_validating_parse) on every vendor file over 1 MB. Both run as whole processes in
// alternating turns, so a drift of the machine's speed hits both; the figure per file is the
// median of the pairwise cpu ratios. Goals: at most 1.5 floors of cpu, and a peak memory of at
// most 10 times the file plus 50 MB. Given files are measured instead of the vendor folder's.
// --pause waits that many seconds before every run, as between a user's builds: a system may
// take back memory that stays free for a while (a virtual machine's host does after about two
// seconds), and the first touch of such memory is dear.
//
//   bench_build_vs_floor [--pause SECONDS] [ROUNDS [FILE.svd ...]]   (default 5 rounds after one
//                                                                    warm-up pair, no pause)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/process_usage.hpp"

namespace fs = std::filesystem;

namespace {

using korvane::bench::ProcessUsage;
using korvane::bench::RunMeasured;

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    double pause = 0;
    if (argc > 2 && std::strcmp(argv[1], "--pause") == 0) {
        pause = std::max(0.0, std::atof(argv[2]));
        argv += 2;
        argc -= 2;
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const fs::path svdDir = fs::path(KORVANE_SHARED_SVD_DIR);
    const fs::path schema = svdDir / "CMSIS-SVD.xsd";
    if (!fs::is_directory(svdDir) || !fs::exists(schema)) {
        std::printf("vendor SVD folder %s or its schema is absent; nothing to measure\n",
                    svdDir.c_str());
        return 0;
    }
    std::vector<fs::path> files;
    for (int i = 2; i < argc; ++i) files.emplace_back(argv[i]);
    if (files.empty()) {
        for (const auto& e : fs::directory_iterator(svdDir)) {
            if (e.path().extension() == ".svd" && e.file_size() > 1000000)
                files.push_back(e.path());
        }
    }
    std::sort(files.begin(), files.end());
    const fs::path out =
        fs::temp_directory_path() / ("korvane-bench-floor-" + std::to_string(getpid()));

    std::printf("%-28s %8s %9s %9s %7s %9s %9s %s\n", "file", "MB", "floor s", "build s", "ratio",
                "peak MiB", "goal MiB", "verdict");
    bool allMet = true;
    for (const auto& file : files) {
        const std::vector<std::string> floor{BENCH_FLOOR_BINARY, schema.string(), file.string()};
        const std::vector<std::string> build{KORVANE_BINARY, "build", file.string(),
                                             "-q",           "-o",    out.string()};
        std::vector<double> ratios, floorTimes, buildTimes;
        long peakKiB = 0;
        bool failed = false;
        for (int round = 0; round <= rounds; ++round) {
            // The turns alternate which command goes first, so neither always runs on a warm cache.
            const bool floorFirst = round % 2 == 0;
            const auto run = [pause](const std::vector<std::string>& command) {
                if (pause > 0) std::this_thread::sleep_for(std::chrono::duration<double>(pause));
                return RunMeasured(command);
            };
            ProcessUsage f, b;
            if (floorFirst) {
                f = run(floor);
                b = run(build);
            } else {
                b = run(build);
                f = run(floor);
            }
            fs::remove_all(out);
            if (b.status != 0) failed = true;
            if (round == 0) continue;  // warm-up pair
            floorTimes.push_back(f.cpuSeconds);
            buildTimes.push_back(b.cpuSeconds);
            if (f.cpuSeconds > 0) ratios.push_back(b.cpuSeconds / f.cpuSeconds);
            peakKiB = std::max(peakKiB, b.peakKiB);
        }
        const double sizeMB = static_cast<double>(fs::file_size(file)) / 1e6;
        const double peakMiB = static_cast<double>(peakKiB) / 1024.0;
        const double goalMiB = (10.0 * static_cast<double>(fs::file_size(file)) + 50e6) / 1048576.0;
        const double ratio = median(ratios);
        const bool met = !failed && ratio <= 1.5 && peakMiB <= goalMiB;
        allMet = allMet && met;
        std::printf("%-28s %8.2f %9.3f %9.3f %7.2f %9.1f %9.1f %s\n", file.filename().c_str(),
                    sizeMB, median(floorTimes), median(buildTimes), ratio, peakMiB, goalMiB,
                    failed ? "build FAILED"
                    : met  ? "met"
                           : "NOT met");
    }
    std::printf("%s (%d rounds per file, median of paired cpu ratios, %.1f s pause)\n",
                allMet ? "all goals met" : "some goals NOT met", rounds, pause);
    return 0;
}
