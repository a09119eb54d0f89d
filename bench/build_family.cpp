// Times `korvane build` on families of 2, 4, 8, ... synthetic devices (each a few peripherals
// that partly differ from device to device) and prints cpu time and peak memory per device.
// Goal: both grow linearly with the devices, so the figures per device stay about level.
//
//   bench_build_family [REGISTERS_PER_DEVICE [MAX_DEVICES]]      (default 20000 and 16)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/process_usage.hpp"

namespace fs = std::filesystem;

namespace {

void writeDevice(const fs::path& path, std::size_t device, std::size_t registers) {
    constexpr std::size_t kPeripherals = 20;
    std::ofstream out(path);
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<device schemaVersion=\"1.3\">\n"
           "<name>DEV"
        << device
        << "</name><version>1</version><description>synthetic"
           "</description>\n<addressUnitBits>8</addressUnitBits><width>32</width><size>32</size>\n"
           "<access>read-write</access><peripherals>\n";
    for (std::size_t p = 0; p < kPeripherals; ++p) {
        out << "<peripheral><name>UNIT" << p << "</name><description>Unit</description>"
            << "<baseAddress>0x" << std::hex << (0x40000000u + p * 0x10000u) << std::dec
            << "</baseAddress><registers>\n";
        for (std::size_t r = 0; r < registers / kPeripherals; ++r) {
            // Every fourth peripheral differs between devices; the rest is shared.
            const std::size_t variant = p % 4 == 0 ? device : 0;
            out << "<register><name>R" << r << "</name><description>Register</description>"
                << "<addressOffset>0x" << std::hex << 4 * r << std::dec
                << "</addressOffset><fields><field><name>F" << variant % 5
                << "</name><description>Field</description><bitRange>[3:0]</bitRange>"
                   "</field></fields></register>\n";
        }
        out << "</registers></peripheral>\n";
    }
    out << "</peripherals></device>\n";
}

using korvane::bench::PrintFamilyHeading;
using korvane::bench::PrintFamilyRow;
using korvane::bench::RunMeasured;

}  // namespace

int main(int argc, char** argv) {
    const std::size_t registers = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 20000;
    const std::size_t most = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 16;
    const fs::path work =
        fs::temp_directory_path() / ("korvane-bench-family-" + std::to_string(getpid()));
    fs::create_directories(work);
    for (std::size_t d = 0; d < most; ++d) {
        writeDevice(work / ("dev" + std::to_string(d) + ".svd"), d, registers);
    }
    PrintFamilyHeading();
    for (std::size_t devices = 2; devices <= most; devices *= 2) {
        std::vector<std::string> command{KORVANE_BINARY, "build"};
        for (std::size_t d = 0; d < devices; ++d) {
            command.push_back((work / ("dev" + std::to_string(d) + ".svd")).string());
        }
        for (const char* a : {"-q", "-o"}) command.emplace_back(a);
        command.push_back((work / "out").string());
        const auto u = RunMeasured(command);
        fs::remove_all(work / "out");
        PrintFamilyRow(devices, u);
    }
    fs::remove_all(work);
    return 0;
}
