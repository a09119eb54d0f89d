// Applies the stm32-rs patch set of the STM32F401 (with its includes) and sets its time against
// the build of the patched file. Goal: applying a patch set costs at most a fifth of the build
// it precedes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/process_usage.hpp"
#include "tessaly/svd_patch.hpp"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRounds = 7;

double PatchSeconds(const fs::path& yaml, std::size_t* bytes) {
    const auto start = Clock::now();
    const tessaly::SvdPatch patch(yaml.string());
    // As the conversion asks for it: without indentation.
    *bytes = tessaly::SvdPatch::Apply(*patch.svdFile(), {&patch}, false).size();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main() {
    const fs::path shared = fs::path(KORVANE_SHARED_SVD_DIR).parent_path() / "patches";
    const fs::path yaml = shared / "stm32-rs/devices/stm32f401.yaml";
    const fs::path patched = shared / "expected/stm32f401.svd.patched";
    if (!fs::exists(yaml) || !fs::exists(patched)) {
        std::printf("patch set folder %s is absent; nothing to measure\n", shared.c_str());
        return 0;
    }
    const fs::path out = fs::temp_directory_path() / "korvane-bench-patch";
    double patch = 1e9;
    double build = 1e9;
    std::size_t bytes = 0;
    // Interleaved rounds, so that a busy machine slows both alike.
    for (int i = 0; i < kRounds; ++i) {
        try {
            patch = std::min(patch, PatchSeconds(yaml, &bytes));
        } catch (const tessaly::SvdPatchException& e) {
            std::fprintf(stderr, "%s\n", e.Message.c_str());
            return 1;
        }
        const auto usage = korvane::bench::RunMeasured(
            {KORVANE_BINARY, "build", patched.string(), "-q", "-o", out.string()});
        if (usage.cpuSeconds < 0) {
            std::fprintf(stderr, "the build of %s did not run\n", patched.c_str());
            return 1;
        }
        build = std::min(build, usage.cpuSeconds);
    }
    fs::remove_all(out);
    std::printf("%-16s %12s %14s %12s %12s\n", "patch set", "patch ms", "build cpu ms", "bound ms",
                "patched KB");
    std::printf("%-16s %12.1f %14.1f %12.1f %12zu\n", "stm32f401", patch * 1000, build * 1000,
                build * 200, bytes / 1024);
    std::printf("goal %s\n", patch <= build / 5 ? "met" : "missed");
    return 0;
}
