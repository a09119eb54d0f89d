// Checks the largest vendor SVD file and sets the time against its conversion. Goal: a check
// costs at most the conversion plus 10 % and 5 ms (the check reads the file as the conversion
// does and runs its rules instead of writing the intermediate XML).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <vector>

#include "tessaly/svd_checker.hpp"
#include "tessaly/svd_to_xml_converter.hpp"
#include "tessaly/svd_to_xml_converter_exception.hpp"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRounds = 7;

double ConvertSeconds(const fs::path& svd, const fs::path& xsd) {
    korvane::QuarlinXMLCompilationSettings settings;
    tessaly::SvdToXmlConverter converter(settings);
    korvane::MessageQueue queue;
    std::mutex mutex;
    const auto start = Clock::now();
    try {
        converter.convertToXML(svd.string(), xsd.string(), &queue, &mutex, false, 0);
    } catch (const tessaly::SvdToXmlConverterException& e) {
        std::fprintf(stderr, "%s: %s\n", svd.c_str(), e.Message.value_or("?").c_str());
        return -1;
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double CheckSeconds(const fs::path& svd, const fs::path& xsd, std::size_t* findings) {
    korvane::QuarlinXMLCompilationSettings settings;
    tessaly::SvdChecker checker(settings);
    const auto start = Clock::now();
    *findings = checker.Check(svd.string(), xsd.string()).size();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main() {
    const fs::path dir = KORVANE_SHARED_SVD_DIR;
    const fs::path xsd = dir / "CMSIS-SVD.xsd";
    if (!fs::is_directory(dir) || !fs::exists(xsd)) {
        std::printf("vendor SVD folder %s is absent; nothing to measure\n", dir.c_str());
        return 0;
    }
    fs::path largest;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.path().extension() != ".svd") continue;
        if (largest.empty() || fs::file_size(entry.path()) > fs::file_size(largest)) {
            largest = entry.path();
        }
    }
    double convert = 1e9;
    double check = 1e9;
    std::size_t findings = 0;
    // Interleaved rounds, so that a busy machine slows both alike.
    for (int i = 0; i < kRounds; ++i) {
        convert = std::min(convert, ConvertSeconds(largest, xsd));
        check = std::min(check, CheckSeconds(largest, xsd, &findings));
    }
    const double bound = convert * 1.10 + 0.005;
    std::printf("%-22s %12s %12s %12s %10s\n", "file", "convert ms", "check ms", "bound ms",
                "findings");
    std::printf("%-22s %12.1f %12.1f %12.1f %10zu\n", largest.filename().c_str(), convert * 1000,
                check * 1000, bound * 1000, findings);
    std::printf("goal %s\n", convert > 0 && check <= bound ? "met" : "missed");
    return 0;
}
