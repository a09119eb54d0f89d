#include "batch.hpp"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <sstream>
#include <thread>
#include <vector>

#include "pipeline.hpp"
#include "tessaly/logger.hpp"

namespace korvane::cli {
namespace fs = std::filesystem;
namespace {

struct Outcome {
    fs::path svd;
    std::string outputName;
    bool built = false;
    std::string firstErrorLine;
    unsigned warnings = 0;
    std::uintmax_t size = 0;
};

// Output folders are named by file stem; two inputs with one stem get "-2", "-3", ...
std::vector<Outcome> planJobs(const std::string& inputDir) {
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(inputDir)) {
        if (e.is_regular_file() && e.path().extension() == ".svd") files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    std::map<std::string, int> seen;
    std::vector<Outcome> jobs;
    for (const auto& f : files) {
        std::string name = f.stem().string();
        if (const int n = ++seen[name]; n > 1) name += "-" + std::to_string(n);
        Outcome job;
        job.svd = f;
        job.outputName = name;
        std::error_code unknown;
        job.size = fs::file_size(f, unknown);
        if (unknown) job.size = 0;
        jobs.push_back(std::move(job));
    }
    return jobs;
}

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

void drawProgress(std::ostream& err, std::size_t done, std::size_t total, std::size_t failed) {
    constexpr std::size_t width = 30;
    const std::size_t filled = total == 0 ? width : done * width / total;
    err << "\r[" << std::string(filled, '#') << std::string(width - filled, '.') << "] " << done
        << "/" << total << (failed ? " (" + std::to_string(failed) + " failed)" : "") << std::flush;
}

// Converts and compiles one file; every failure ends up in the outcome, never in the caller.
void buildOne(Outcome& job, Options& mine, std::ostream& err) {
    std::unique_ptr<tessaly::Logger> logger;
    std::unique_ptr<MessagePump> pump;
    try {
        // With --log each file gets its own conversion log in its output folder.
        std::function<void(const std::string&)> log;
        if (mine.logFile) {
            fs::create_directories(mine.outputDir);
            logger = std::make_unique<tessaly::Logger>(
                (fs::path(mine.outputDir) / "svdlog.log").string());
            logger->create();
            log = [&logger](const std::string& line) { logger->addMessage(line); };
        }
        // Warnings of parallel jobs would garble the bar; they are counted and, with -v, printed
        // with the file's name in front.
        pump = std::make_unique<MessagePump>(err, mine.verbose, !mine.verbose,
                                             "[" + job.outputName + "] ", log);
        std::vector<QuarlinXML> models;
        models.push_back(ConvertSvdToModel(job.svd.string(), mine, *pump));
        if (!mine.stem) mine.stem = StemFor(models.front().mName);
        CompileModels(models, mine, *pump);
        job.built = true;
    } catch (...) {
        job.firstErrorLine = firstLine(CurrentErrorText());
    }
    if (pump) {
        pump->stop();
        job.warnings = pump->warnings();
    }
    if (logger) logger->close();
}

}  // namespace

std::vector<std::size_t> LargestFirst(const std::vector<std::uintmax_t>& sizes) {
    std::vector<std::size_t> order(sizes.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return sizes[a] > sizes[b]; });
    return order;
}

int RunBatch(const std::string& inputDir, const Options& options, std::ostream& out,
             std::ostream& err, bool errIsTerminal) {
    if (!fs::is_directory(inputDir)) {
        err << "korvane: error: not a directory: " << inputDir << "\n";
        return 1;
    }
    std::vector<Outcome> jobs = planJobs(inputDir);
    unsigned workers = options.jobs != 0 ? options.jobs : std::thread::hardware_concurrency();
    workers = std::max(1u, std::min<unsigned>(workers, static_cast<unsigned>(jobs.size())));

    std::vector<std::uintmax_t> sizes;
    for (const auto& j : jobs) sizes.push_back(j.size);
    const std::vector<std::size_t> order = LargestFirst(sizes);

    std::atomic<std::size_t> next{0};
    std::size_t done = 0, failed = 0;
    std::mutex progressMutex;
    auto work = [&] {
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            Outcome& job = jobs[order[i]];
            Options mine = options;
            mine.outputDir = (fs::path(options.outputDir) / job.outputName).string();
            buildOne(job, mine, err);
            std::lock_guard<std::mutex> lock(progressMutex);
            ++done;
            failed += job.built ? 0 : 1;
            if (errIsTerminal) {
                drawProgress(err, done, jobs.size(), failed);
            } else if (!options.quiet) {
                err << "[" << done << "/" << jobs.size() << "] " << job.svd.string() << ": "
                    << (job.built ? "built" : "FAILED") << "\n";
            }
        }
    };
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < workers; ++t) threads.emplace_back(work);
    for (auto& t : threads) t.join();
    if (errIsTerminal && !jobs.empty()) err << "\n";

    unsigned warnings = 0;
    for (const auto& j : jobs) warnings += j.warnings;
    out << "Built " << (jobs.size() - failed) << " of " << jobs.size() << " files, " << failed
        << " failed, " << warnings << " warnings\n";
    for (const auto& j : jobs) {
        if (!j.built) out << "  FAILED " << j.svd.string() << ": " << j.firstErrorLine << "\n";
    }
    return failed == 0 ? 0 : 1;
}

}  // namespace korvane::cli
