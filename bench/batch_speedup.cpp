// Times `korvane batch` over a folder of SVD files with 1, 2, 4, 8 and one job per core, and
// prints the speed-up of each against one job (goal: at least 0.8 x jobs, up to what the files
// allow). Since no run can finish before its largest file, the bench also times each file alone
// and prints that bound (sum of the files' times over the longest one's).
// Without a folder it batches COPIES copies of every vendor file of ../shared/svd (default 8),
// so that there are more files than cores, as in a vendor's whole collection.
//
//   bench_batch_speedup [FOLDER | -c COPIES]
#include <sys/wait.h>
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

namespace fs = std::filesystem;

namespace {

double timedCommand(const std::string& command) {
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    if (status == -1 || !WIFEXITED(status))
        std::printf("  command did not run: %s\n", command.c_str());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double timedBatch(const fs::path& svdDir, const fs::path& out, unsigned jobs) {
    const std::string command = std::string(KORVANE_BINARY) + " batch " + svdDir.string() + " -o " +
                                out.string() + " -q -j " + std::to_string(jobs) +
                                " > /dev/null 2>&1";
    return timedCommand(command);
}

std::vector<fs::path> svdFilesBelow(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (e.is_regular_file() && e.path().extension() == ".svd") files.push_back(e.path());
    }
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path svdDir = fs::path(KORVANE_SHARED_SVD_DIR);
    int copies = 8;
    if (argc > 2 && std::strcmp(argv[1], "-c") == 0) {
        copies = std::max(1, std::atoi(argv[2]));
    } else if (argc > 1) {
        svdDir = argv[1];
        copies = 0;
    }
    if (!fs::is_directory(svdDir)) {
        std::printf("SVD folder %s is absent; nothing to measure\n", svdDir.c_str());
        return 0;
    }
    const fs::path work =
        fs::temp_directory_path() / ("korvane-bench-batch-" + std::to_string(getpid()));
    fs::create_directories(work);
    if (copies > 0) {
        // Copies under other names: batch gives each its own job folder.
        const fs::path corpus = work / "corpus";
        fs::create_directories(corpus);
        for (const fs::path& file : svdFilesBelow(svdDir)) {
            for (int c = 0; c < copies; ++c) {
                fs::copy_file(file,
                              corpus / (file.stem().string() + "_" + std::to_string(c) + ".svd"));
            }
        }
        svdDir = corpus;
    }
    const std::vector<fs::path> files = svdFilesBelow(svdDir);
    double sum = 0, longest = 0;
    // Every run writes into a folder of its own, and nothing is removed before the end: a file
    // system may pass over the inodes freed in the last seconds when it makes new ones (ext4
    // without a journal does), so removing one run's output would slow the next run down.
    std::size_t singleRuns = 0;
    for (const fs::path& file : files) {
        const fs::path single = work / ("single-" + std::to_string(singleRuns++));
        const double t = timedCommand(std::string(KORVANE_BINARY) + " build " + file.string() +
                                      " -q -o " + single.string() + " > /dev/null 2>&1");
        sum += t;
        longest = std::max(longest, t);
    }
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const double bound = longest > 0 ? sum / longest : 0;
    std::printf(
        "files: %zu  cores: %u  each file alone: %.2f s in all, longest %.2f s (no run "
        "can beat %.2fx)\n",
        files.size(), cores, sum, longest, bound);
    std::vector<unsigned> jobCounts;
    for (unsigned j : {1u, 2u, 4u, 8u}) {
        if (j < cores) jobCounts.push_back(j);
    }
    jobCounts.push_back(cores);
    double one = 0;
    bool met = true;
    std::printf("%6s %10s %10s %10s\n", "jobs", "seconds", "speed-up", "goal");
    for (unsigned jobs : jobCounts) {
        const double t = timedBatch(svdDir, work / ("out-" + std::to_string(jobs)), jobs);
        if (jobs == 1) one = t;
        const double speedup = t > 0 ? one / t : 0;
        const double goal = std::min(0.8 * jobs, bound);
        if (speedup < goal) met = false;
        std::printf("%6u %10.2f %9.2fx %9.2fx%s\n", jobs, t, speedup, goal,
                    speedup < goal ? " NOT met" : "");
    }
    std::printf("%s (measure with the cores otherwise idle)\n",
                met ? "all goals met" : "goal NOT met");
    fs::remove_all(work);
    return 0;
}
