// Times `korvane build` on synthetic SVD files at sizes a factor of ten apart, in three layouts:
// registers in ten big peripherals (1e3 to 2.5e5 registers), many small peripherals of ten
// registers each (1e2 to 1e4 peripherals), and one register array (dim 1e3 to 2.5e5, a file of
// about 1 KB at every size). Goal: every step costs at most 1.3 times linear, in cpu time and
// in peak memory per element (the first, smallest size is dominated by the process start, so
// its step is shown but the memory figure of it is not judged). A build that fails (above the
// expansion limit) is shown as failed and not counted.
//
//   bench_build_scaling [ROUNDS]      (default 3; the figure per size is the fastest round)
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

constexpr const char* kHead =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<device schemaVersion=\"1.3\">\n"
    "<name>SCALE</name><version>1</version><description>synthetic</description>\n"
    "<addressUnitBits>8</addressUnitBits><width>32</width><size>32</size>\n"
    "<access>read-write</access><peripherals>\n";
constexpr const char* kTail = "</peripherals></device>\n";

void writeRegister(std::ofstream& out, std::size_t r, std::size_t p) {
    // Registers differ from peripheral to peripheral, so no two bodies are equal.
    out << "<register><name>R" << r << "</name><description>Register " << r << " of " << p
        << "</description><addressOffset>0x" << std::hex << 4 * r << std::dec
        << "</addressOffset><fields><field><name>F" << (r + p) % 7
        << "</name><description>Field</description><bitRange>[3:0]</bitRange>"
           "</field></fields></register>\n";
}

void writePeripherals(const fs::path& path, std::size_t registers, std::size_t peripherals) {
    std::ofstream out(path);
    out << kHead;
    const std::size_t each = registers / peripherals;
    for (std::size_t p = 0; p < peripherals; ++p) {
        out << "<peripheral><name>PERIPH" << p << "</name><description>Unit " << p
            << "</description><baseAddress>0x" << std::hex << (0x40000000u + p * 0x10000u)
            << std::dec << "</baseAddress><registers>\n";
        for (std::size_t r = 0; r < each; ++r) writeRegister(out, r, p);
        out << "</registers></peripheral>\n";
    }
    out << kTail;
}

void writeArray(const fs::path& path, std::size_t dim) {
    std::ofstream out(path);
    out << kHead
        << "<peripheral><name>ARRAY</name><description>One array</description>"
           "<baseAddress>0x40000000</baseAddress><registers>\n<register><dim>"
        << dim
        << "</dim><dimIncrement>4</dimIncrement><name>R%s</name><description>Element"
           "</description><addressOffset>0</addressOffset><fields><field><name>F</name>"
           "<description>Field</description><bitRange>[3:0]</bitRange></field></fields>"
           "</register>\n</registers></peripheral>\n"
        << kTail;
}

struct Layout {
    const char* name;
    const char* unit;
    std::vector<std::size_t> sizes;
    void (*write)(const fs::path&, std::size_t);
};

using korvane::bench::ProcessUsage;
using korvane::bench::RunMeasured;

ProcessUsage fastestOf(int rounds, const std::vector<std::string>& command) {
    ProcessUsage best;
    for (int i = 0; i < rounds; ++i) {
        const ProcessUsage usage = RunMeasured(command);
        if (usage.status != 0) return usage;
        if (best.cpuSeconds < 0 || usage.cpuSeconds < best.cpuSeconds) best = usage;
        best.peakKiB = std::min(best.peakKiB == 0 ? usage.peakKiB : best.peakKiB, usage.peakKiB);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const fs::path work =
        fs::temp_directory_path() / ("korvane-bench-scaling-" + std::to_string(getpid()));
    fs::create_directories(work);
    const std::vector<Layout> layouts = {
        {"few big",
         "register",
         {1000, 10000, 100000, 250000},
         [](const fs::path& p, std::size_t n) { writePeripherals(p, n, 10); }},
        {"many small",
         "peripheral",
         {100, 1000, 10000},
         [](const fs::path& p, std::size_t n) { writePeripherals(p, n * 10, n); }},
        {"one array", "element", {1000, 10000, 100000, 250000}, &writeArray},
    };
    bool allMet = true;
    std::printf("%-10s %10s %10s %12s %10s %12s %8s %8s\n", "layout", "elements", "cpu s",
                "us/element", "peak MiB", "KiB/element", "cpu x", "mem x");
    for (const Layout& layout : layouts) {
        double previousCpu = 0, previousMem = 0;
        std::size_t previous = 0;
        for (const std::size_t n : layout.sizes) {
            const fs::path svd = work / "scale.svd";
            layout.write(svd, n);
            const ProcessUsage usage = fastestOf(rounds, {KORVANE_BINARY, "build", svd.string(),
                                                          "-q", "-o", (work / "out").string()});
            fs::remove_all(work / "out");
            if (usage.status != 0) {
                std::printf("%-10s %10zu   build failed (status %d), not counted\n", layout.name, n,
                            usage.status);
                previous = 0;
                continue;
            }
            const double elements = static_cast<double>(n);
            const double cpu = usage.cpuSeconds / elements * 1e6;
            const double mem = static_cast<double>(usage.peakKiB) / elements;
            // The growth of a step against linear: the cost per element relative to the size
            // before it. Below 1 the fixed start-up cost is still being spread out.
            std::string cpuStep = "", memStep = "";
            if (previous != 0) {
                const double cpuFactor = cpu / previousCpu;
                const double memFactor = mem / previousMem;
                char text[32];
                std::snprintf(text, sizeof text, "%.2f", cpuFactor);
                cpuStep = text;
                std::snprintf(text, sizeof text, "%.2f", memFactor);
                memStep = text;
                if (cpuFactor > 1.3 || memFactor > 1.3) {
                    allMet = false;
                    cpuStep += cpuFactor > 1.3 ? "!" : "";
                    memStep += memFactor > 1.3 ? "!" : "";
                }
            }
            std::printf("%-10s %10zu %10.3f %12.2f %10.1f %12.3f %8s %8s\n", layout.name, n,
                        usage.cpuSeconds, cpu, static_cast<double>(usage.peakKiB) / 1024.0, mem,
                        cpuStep.c_str(), memStep.c_str());
            previous = n;
            previousCpu = cpu;
            previousMem = mem;
        }
    }
    std::printf("%s (each step at most 1.3 times linear per element; ! marks a step over)\n",
                allMet ? "all goals met" : "goal NOT met");
    fs::remove_all(work);
    return 0;
}
