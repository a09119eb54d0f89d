// Times `korvane build` on synthetic SVD files of 1e3 registers up to a maximum (default 1e5;
// give 1000000 for the whole range), laid out in a few big peripherals and in many small ones
// whose names share one stem. Goal: cpu time per register stays within a factor of 1.5 from
// 1e4 registers to the largest file that builds. A build that fails (a file above the
// expansion limit of registers and fields is refused) is shown as failed and not counted.
//
//   bench_build_scaling [MAX_REGISTERS]
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/process_usage.hpp"

namespace fs = std::filesystem;

namespace {

void writeSvd(const fs::path& path, std::size_t registers, std::size_t peripherals) {
    std::ofstream out(path);
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<device schemaVersion=\"1.3\">\n"
           "<name>SCALE</name><version>1</version><description>synthetic</description>\n"
           "<addressUnitBits>8</addressUnitBits><width>32</width><size>32</size>\n"
           "<access>read-write</access><peripherals>\n";
    const std::size_t each = registers / peripherals;
    for (std::size_t p = 0; p < peripherals; ++p) {
        out << "<peripheral><name>PERIPH" << p << "</name><description>Unit " << p
            << "</description><baseAddress>0x" << std::hex << (0x40000000u + p * 0x10000u)
            << std::dec << "</baseAddress><registers>\n";
        for (std::size_t r = 0; r < each; ++r) {
            // Registers differ from peripheral to peripheral, so no two bodies are equal.
            out << "<register><name>R" << r << "</name><description>Register " << r << " of " << p
                << "</description><addressOffset>0x" << std::hex << 4 * r << std::dec
                << "</addressOffset><fields><field><name>F" << (r + p) % 7
                << "</name><description>Field</description><bitRange>[3:0]</bitRange>"
                   "</field></fields></register>\n";
        }
        out << "</registers></peripheral>\n";
    }
    out << "</peripherals></device>\n";
}

using korvane::bench::RunMeasured;

}  // namespace

int main(int argc, char** argv) {
    const std::size_t largest = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100000;
    const fs::path work =
        fs::temp_directory_path() / ("korvane-bench-scaling-" + std::to_string(getpid()));
    fs::create_directories(work);
    std::printf("%-10s %10s %12s %12s %14s\n", "layout", "registers", "peripherals", "cpu s",
                "us/register");
    for (const bool many : {false, true}) {
        const char* layout = many ? "many small" : "few big";
        double at1e4 = 0, atLargest = 0;
        std::size_t largestBuilt = 0;
        // 250,000 registers of one field each is the most the expansion limit admits.
        for (const std::size_t n : {1000, 10000, 100000, 250000, 1000000}) {
            if (n > largest) break;
            const std::size_t peripherals = many ? n / 100 : 10;
            const fs::path svd = work / "scale.svd";
            writeSvd(svd, n, peripherals);
            const auto usage = RunMeasured(
                {KORVANE_BINARY, "build", svd.string(), "-q", "-o", (work / "out").string()});
            fs::remove_all(work / "out");
            if (usage.status != 0) {
                std::printf("%-10s %10zu %12zu   build failed (status %d), not counted\n", layout,
                            n, peripherals, usage.status);
                continue;
            }
            const double perRegister = usage.cpuSeconds / static_cast<double>(n) * 1e6;
            if (n == 10000) at1e4 = perRegister;
            atLargest = perRegister;
            largestBuilt = n;
            std::printf("%-10s %10zu %12zu %12.3f %14.2f\n", layout, n, peripherals,
                        usage.cpuSeconds, perRegister);
        }
        if (at1e4 > 0) {
            const double factor = atLargest / at1e4;
            std::printf("%s: per register %.2fx from 1e4 to %zu (goal at most 1.5x) %s\n", layout,
                        factor, largestBuilt, factor <= 1.5 ? "met" : "NOT met");
        }
    }
    fs::remove_all(work);
    return 0;
}
