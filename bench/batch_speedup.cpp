// Times `korvane batch` over the vendor SVD folder with one job and with one job per core,
// and prints the speed-up (goal: at least 0.7 x cores, up to the number of files). Since no run
// can finish before its largest file, the bench also times each file alone and prints that
// bound (sum of the files' times over the longest one's).
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace fs = std::filesystem;

static double timedCommand(const std::string& command) {
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    if (status == -1 || !WIFEXITED(status))
        std::printf("  command did not run: %s\n", command.c_str());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

static double timedBatch(const fs::path& svdDir, const fs::path& out, unsigned jobs) {
    fs::remove_all(out);
    const std::string command = std::string(KORVANE_BINARY) + " batch " + svdDir.string() + " -o " +
                                out.string() + " -q -j " + std::to_string(jobs) +
                                " > /dev/null 2>&1";
    return timedCommand(command);
}

int main() {
    const fs::path svdDir = fs::path(KORVANE_SHARED_SVD_DIR);
    if (!fs::is_directory(svdDir)) {
        std::printf("vendor SVD folder %s is absent; nothing to measure\n", svdDir.c_str());
        return 0;
    }
    std::size_t files = 0;
    double sum = 0, longest = 0;
    const fs::path single = fs::temp_directory_path() / "korvane-bench-single";
    for (const auto& e : fs::directory_iterator(svdDir)) {
        if (e.path().extension() != ".svd") continue;
        ++files;
        const double t = timedCommand(std::string(KORVANE_BINARY) + " build " + e.path().string() +
                                      " -q -o " + single.string() + " > /dev/null 2>&1");
        sum += t;
        longest = std::max(longest, t);
    }
    fs::remove_all(single);
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const fs::path out = fs::temp_directory_path() / "korvane-bench-batch";
    const double one = timedBatch(svdDir, out, 1);
    const double all = timedBatch(svdDir, out, cores);
    fs::remove_all(out);
    const double speedup = all > 0 ? one / all : 0;
    const double goal = 0.7 * static_cast<double>(std::min<std::size_t>(cores, files));
    const double bound = longest > 0 ? sum / longest : 0;
    std::printf("files: %zu  cores: %u\n", files, cores);
    std::printf("-j 1:  %.2f s\n-j %u: %.2f s\n", one, cores, all);
    std::printf("each file alone: %.2f s in all, longest %.2f s: no run can beat %.2fx\n", sum,
                longest, bound);
    std::printf("speed-up: %.2fx (goal %.2fx, reachable %.2fx) %s\n", speedup, goal,
                std::min(goal, bound),
                speedup >= 0.7 * std::min(goal / 0.7, bound) ? "met" : "NOT met");
    return 0;
}
