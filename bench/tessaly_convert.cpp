// Converts the three largest vendor SVD files and sets the time against a plain libxml2
// validating streaming parse of the same file (the floor). Goals: at most 2x the floor, peak
// memory at most 10x the file size plus 50 MB.
#include <libxml/xmlreader.h>
#include <libxml/xmlschemas.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <vector>

#include "tessaly/svd_to_xml_converter.hpp"
#include "tessaly/svd_to_xml_converter_exception.hpp"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Both sides repeat this often and keep their fastest round, the one least disturbed by other work
// on the machine.
constexpr int kRounds = 5;

// Swallows validation messages, so that printing them does not add to the floor time.
void Quiet(void*, xmlErrorPtr) {}

// The schema is parsed inside the timed span, because the conversion is also handed the schema
// path on every call.
double FloorSeconds(const fs::path& svd, const fs::path& xsd) {
    const auto start = Clock::now();
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(xsd.c_str());
    xmlSchemaPtr schema = xmlSchemaParse(parser);
    xmlTextReaderPtr reader = xmlReaderForFile(svd.c_str(), nullptr, XML_PARSE_NONET);
    xmlTextReaderSetStructuredErrorHandler(reader, &Quiet, nullptr);
    // The schema has to be attached before the first read, since libxml2 validates while the
    // reader advances.
    xmlTextReaderSetSchema(reader, schema);
    // Parsing and validation happen inside the call, so the body stays empty. The result is 1 for
    // each node, 0 at the end and -1 on an error, and either of the last two ends the loop.
    while (xmlTextReaderRead(reader) == 1) {
    }
    // The reader uses the schema without owning it, so it is freed first.
    xmlFreeTextReader(reader);
    xmlSchemaFree(schema);
    xmlSchemaFreeParserCtxt(parser);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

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
        // A negative time survives the std::min over the rounds, so one failed round marks the
        // whole measurement as failed.
        return -1;
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs the conversions in a child so that its peak memory is the conversion's own.
void MeasureConversion(const fs::path& svd, const fs::path& xsd, double* seconds, long* peakKb) {
    int pipeFds[2];
    // The caller's values stay untouched here; main presets them to -1 and 0, which counts as a
    // missed goal.
    if (pipe(pipeFds) != 0) return;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        double best = 1e9;
        for (int i = 0; i < kRounds; ++i) best = std::min(best, ConvertSeconds(svd, xsd));
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const double report[2] = {best, static_cast<double>(usage.ru_maxrss)};
        if (write(pipeFds[1], report, sizeof(report)) != sizeof(report)) _exit(1);
        // _exit leaves stdio buffers unflushed. A normal exit could print table rows inherited
        // from the parent a second time.
        _exit(0);
    }
    // While the parent held this end open, a child that died without reporting would leave the
    // read below waiting forever. Once it is closed, the read returns 0 bytes and the time becomes
    // -1.
    close(pipeFds[1]);
    double report[2] = {-1, 0};
    if (read(pipeFds[0], report, sizeof(report)) != sizeof(report)) report[0] = -1;
    close(pipeFds[0]);
    waitpid(child, nullptr, 0);
    *seconds = report[0];
    *peakKb = static_cast<long>(report[1]);
}

}  // namespace

int main() {
    const fs::path dir = KORVANE_SHARED_SVD_DIR;
    const fs::path xsd = dir / "CMSIS-SVD.xsd";
    if (!fs::is_directory(dir) || !fs::exists(xsd)) {
        std::printf("vendor SVD folder %s is absent; nothing to measure\n", dir.c_str());
        return 0;
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() == ".svd") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return fs::file_size(a) > fs::file_size(b);
    });
    // The minimum keeps resize from padding the list with empty paths when there are fewer than
    // three files.
    files.resize(std::min<std::size_t>(files.size(), 3));

    std::printf("%-22s %10s %10s %10s %7s %12s %12s\n", "file", "size KB", "floor ms", "convert ms",
                "ratio", "peak MB", "limit MB");
    bool ok = true;
    for (const fs::path& svd : files) {
        double floor = 1e9;
        for (int i = 0; i < kRounds; ++i) floor = std::min(floor, FloorSeconds(svd, xsd));
        double convert = -1;
        long peakKb = 0;
        MeasureConversion(svd, xsd, &convert, &peakKb);
        const double sizeMb = static_cast<double>(fs::file_size(svd)) / (1024.0 * 1024.0);
        // A 4 MB file may use 10 * 4 + 50 = 90 MB.
        const double limitMb = 10 * sizeMb + 50;
        const double peakMb = static_cast<double>(peakKb) / 1024.0;
        const double ratio = convert / floor;
        // A failed conversion has a negative ratio, which would pass the 2.0 limit, so the time is
        // tested for being positive as well. One miss keeps ok false for the remaining files.
        ok = ok && convert > 0 && ratio <= 2.0 && peakMb <= limitMb;
        std::printf("%-22s %10.0f %10.1f %10.1f %7.2f %12.1f %12.1f\n", svd.filename().c_str(),
                    sizeMb * 1024, floor * 1000, convert * 1000, ratio, peakMb, limitMb);
    }
    std::printf("goals %s\n", ok ? "met" : "missed");
    return 0;
}
