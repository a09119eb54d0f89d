#include "batch.hpp"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "error_text.hpp"
#include "log_file.hpp"
#include "pipeline.hpp"
#include "process_memory.hpp"
#include "run_report.hpp"
#include "sarif_log.hpp"
#include "terminal.hpp"
#include "warning_limits.hpp"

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
    std::vector<ReportedLine> lines;
    std::vector<std::string> filesWritten;
    long long milliseconds = 0;
};

// A folder below the input that could not be read, and why.
struct UnreadFolder {
    fs::path folder;
    std::string reason;
};

// What the walk found below the input folder.
struct Found {
    std::vector<fs::path> files;
    std::vector<UnreadFolder> unread;
    /// Entries that look like inputs (or folders) but are not built, each with why.
    std::vector<std::string> skipped;
};

bool hasSvdExtension(const fs::path& path) {
    std::string extension = path.extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".svd";
}

std::string kindText(fs::file_type type) {
    switch (type) {
        case fs::file_type::fifo:
            return "a FIFO";
        case fs::file_type::character:
            return "a character device";
        case fs::file_type::block:
            return "a block device";
        case fs::file_type::socket:
            return "a socket";
        case fs::file_type::directory:
            return "a folder";
        default:
            return "not a regular file";
    }
}

// Why an entry named like an SVD file, or a linked folder, is not built; empty when it is.
std::string skipReason(const fs::directory_entry& e, bool svdName) {
    std::error_code error;
    const fs::file_status own = e.symlink_status(error);
    const bool link = fs::is_symlink(own);
    const fs::file_status target = link ? e.status(error) : own;
    if (link && !fs::exists(target)) return svdName ? "a link that leads nowhere" : "";
    if (fs::is_directory(target)) {
        if (link) return "a link to a folder, not entered (it may lead back up the tree)";
        return svdName ? "a folder, not an SVD file (the SVD files in it are built)" : "";
    }
    if (!svdName || fs::is_regular_file(target)) return "";
    return (link ? "a link to " + kindText(target.type()) : kindText(target.type())) +
           ", not a regular file";
}

// Every *.svd file below `dir` (in any case: .SVD too); a folder that cannot be read is noted
// and the walk goes on, and every entry left out is noted with why.
void findSvdFiles(const fs::path& dir, Found& found) {
    std::error_code error;
    fs::directory_iterator it(dir, error);
    std::vector<fs::path> folders;
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const fs::directory_entry& e = *it;
        const bool svdName = hasSvdExtension(e.path());
        const std::string reason = skipReason(e, svdName);
        if (!reason.empty()) found.skipped.push_back(e.path().string() + ": skipped: " + reason);
        std::error_code kind;
        // Linked folders are not entered, as before: a link may lead back up the tree.
        if (e.is_directory(kind) && !e.is_symlink(kind)) {
            folders.push_back(e.path());
        } else if (svdName && e.is_regular_file(kind)) {
            found.files.push_back(e.path());
        }
    }
    if (error) found.unread.push_back({dir, error.message()});
    for (const fs::path& folder : folders) findSvdFiles(folder, found);
}

// A job's folder name from its file's stem: a plain name inside the batch's folder, never "."
// or "..", never one of the names korvane keeps for itself there (".korvane..."), and without a
// backslash, which the libraries read as a separator.
std::string plainJobName(std::string stem) {
    std::replace(stem.begin(), stem.end(), '\\', '_');
    if (stem.empty()) return "_";
    if (stem == "." || stem == ".." || stem.starts_with(".korvane")) {
        for (std::size_t i = 0; i < stem.size() && stem[i] == '.'; ++i) stem[i] = '_';
    }
    return stem;
}

// Output folders are named by file stem; two inputs with one stem get "-2", "-3", ..., skipping
// every name that is the stem of another input or already given, so no two share a folder.
std::vector<Outcome> planJobs(std::vector<fs::path> files) {
    std::sort(files.begin(), files.end());
    std::set<std::string> taken;
    for (const auto& f : files) taken.insert(plainJobName(f.stem().string()));
    std::set<std::string> given;
    std::vector<Outcome> jobs;
    for (const auto& f : files) {
        const std::string stem = plainJobName(f.stem().string());
        std::string name = stem;
        if (!given.insert(name).second) {
            for (int n = 2; taken.count(name) != 0 || given.count(name) != 0; ++n) {
                name = stem + "-" + std::to_string(n);
            }
            given.insert(name);
        }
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
    Terminal::Write(err, "\r[" + std::string(filled, '#') + std::string(width - filled, '.') +
                             "] " + std::to_string(done) + "/" + std::to_string(total) +
                             (failed ? " (" + std::to_string(failed) + " failed)" : ""));
}

// Converts and compiles one file; every failure ends up in the outcome, never in the caller.
void buildOne(Outcome& job, Options& mine, const QuarlinXMLCompilationSettings& settings,
              std::ostream& err, LogFile* log) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::string> logLines;
    std::unique_ptr<MessagePump> pump;
    try {
        std::function<void(const std::string&)> sink;
        if (log != nullptr) {
            sink = [&logLines](const std::string& line) { logLines.push_back(line); };
        }
        pump = std::make_unique<MessagePump>(err, mine.verbose, false, std::string(), sink);
        // Lines of parallel jobs would garble the bar; they are counted and listed per file at
        // the end, and printed as they come only with -v.
        if (!mine.verbose) pump->silence();
        const DiagnosticCapture capture(pump->records());
        std::vector<IntermediateDocuments> devices(1);
        std::vector<QuarlinXML> models;
        models.push_back(
            ConvertSvdToModel(job.svd.string(), mine, settings, *pump, devices.front()));
        if (!mine.stem) mine.stem = StemFor(devices.front().deviceName);
        CompileModels(models, devices, mine, settings, *pump);
        job.built = true;
        job.filesWritten = WrittenFiles(mine, *mine.stem);
    } catch (...) {
        job.firstErrorLine = firstLine(PlainErrorText(CurrentErrorText()));
    }
    if (pump) {
        pump->stop();
        job.warnings = pump->warnings();
        job.lines = pump->reported();
    }
    // One block per file keeps the log readable while jobs run in parallel. A file whose lines
    // the log did not take (a full disk) failed: its record is incomplete.
    if (log != nullptr && !log->addBlock(logLines) && job.built) {
        job.built = false;
        job.firstErrorLine = log->path() + ": cannot write the log; the file's set was written";
    }
    job.milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count();
}

void printSummary(const std::vector<Outcome>& jobs, const std::vector<std::string>& skipped,
                  std::size_t failed, unsigned warnings, const Options& options,
                  std::ostream& out) {
    out << "Built " << (jobs.size() - failed) << " of " << jobs.size() << " files, " << failed
        << " failed, " << warnings << " warnings\n";
    for (const auto& j : jobs) {
        if (j.built) continue;
        out << "  FAILED " << j.svd.string() << ": " << j.firstErrorLine << "\n";
        // What stopped the file, when the libraries said so before the failure.
        for (const auto& line : j.lines) {
            if (line.record.kind == DiagnosticKind::Error) out << "    " << line.text << "\n";
        }
    }
    for (const auto& line : skipped) out << "  " << line << "\n";
    bool any = false;
    for (const auto& j : jobs) {
        if (j.warnings == 0 || !j.built) continue;
        out << "  " << j.svd.string() << ": " << j.warnings
            << (j.warnings == 1 ? " warning\n" : " warnings\n");
        any = true;
    }
    if (!any) return;
    if (options.logFile) {
        out << "Every warning line is in " << *options.logFile << "\n";
    } else if (!options.verbose) {
        out << "The warning lines: --log FILE writes them all, -v prints them\n";
    }
}

RunReport report(const std::vector<Outcome>& jobs, const std::vector<std::string>& skipped,
                 const std::string& outputDir, int status,
                 const std::optional<std::string>& error, long long milliseconds) {
    RunReport r;
    r.command = "batch";
    r.outputDir = outputDir;
    r.exitStatus = status;
    r.error = error;
    r.milliseconds = milliseconds;
    for (const auto& line : skipped) {
        Diagnostic entry = PlainDiagnostic(DiagnosticKind::Warning, "skipped", "Warning: " + line);
        entry.text = line;
        r.otherDiagnostics.push_back(std::move(entry));
    }
    for (const auto& j : jobs) {
        InputOutcome input;
        input.path = j.svd.string();
        input.outputDir = (fs::path(outputDir) / j.outputName).string();
        input.built = j.built;
        if (!j.built) input.error = j.firstErrorLine;
        for (const auto& line : j.lines) input.diagnostics.push_back(line.record);
        input.filesWritten = j.filesWritten;
        input.milliseconds = j.milliseconds;
        r.inputs.push_back(std::move(input));
    }
    return r;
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
    const auto start = std::chrono::steady_clock::now();
    if (!fs::is_directory(inputDir)) {
        err << "korvane: error: " << inputDir << ": not a directory\n";
        return 1;
    }
    std::unique_ptr<LogFile> log;
    if (options.logFile) log = std::make_unique<LogFile>(*options.logFile);
    // One settings object for every job: the special-registers file is read once.
    QuarlinXMLCompilationSettings settings;
    ApplyTo(options, settings);
    Found found;
    findSvdFiles(inputDir, found);
    std::vector<UnreadFolder>& unread = found.unread;
    std::sort(unread.begin(), unread.end(),
              [](const UnreadFolder& a, const UnreadFolder& b) { return a.folder < b.folder; });
    std::sort(found.skipped.begin(), found.skipped.end());
    std::vector<Outcome> jobs = planJobs(std::move(found.files));
    unsigned workers = options.jobs != 0 ? options.jobs : std::thread::hardware_concurrency();
    workers = std::max(1u, std::min<unsigned>(workers, static_cast<unsigned>(jobs.size())));

    // Parallel jobs start the largest files first, so that no big file starts last; one job
    // at a time keeps name order, which costs nothing and keeps the log in that order.
    std::vector<std::uintmax_t> sizes;
    for (const auto& j : jobs) sizes.push_back(workers > 1 ? j.size : 0);
    const std::vector<std::size_t> order = LargestFirst(sizes);

    std::atomic<std::size_t> next{0};
    std::size_t done = 0, failed = 0;
    std::mutex progressMutex;
    auto work = [&] {
        ReserveThreadHeap();
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            Outcome& job = jobs[order[i]];
            Options mine = options;
            mine.outputDir = (fs::path(options.outputDir) / job.outputName).string();
            mine.outputDirIsOwn = true;
            buildOne(job, mine, settings, err, log.get());
            std::lock_guard<std::mutex> lock(progressMutex);
            ++done;
            failed += job.built ? 0 : 1;
            if (errIsTerminal) {
                drawProgress(err, done, jobs.size(), failed);
            } else if (!options.quiet) {
                Terminal::Write(err, "[" + std::to_string(done) + "/" +
                                         std::to_string(jobs.size()) + "] " + job.svd.string() +
                                         ": " + (job.built ? "built" : "FAILED") + "\n");
            }
        }
    };
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < workers; ++t) threads.emplace_back(work);
    for (auto& t : threads) t.join();
    if (errIsTerminal && !jobs.empty()) Terminal::Write(err, "\n");

    // An entry left out is a file the user may have meant to build: a warning of the run.
    unsigned warnings = static_cast<unsigned>(found.skipped.size());
    for (const auto& j : jobs) warnings += j.warnings;
    // Files in a folder that could not be read may be missing from the count: not a success.
    int status = failed == 0 && unread.empty() ? 0 : 1;
    std::optional<std::string> refused;
    // Each job decided on its own warnings before its files replaced the previous ones; only the
    // sum over the jobs comes too late for that.
    if (status == 0) refused = WarningLimitText(options, warnings);
    if (refused) *refused += "; the new files were written";
    if (refused) status = 1;
    std::optional<std::string> error = refused;
    if (log) {
        try {
            log->close();
        } catch (...) {
            error = PlainErrorText(CurrentErrorText());
            if (failed < jobs.size()) *error += "; the files of the built inputs were written";
            err << "korvane: error: " << *error << "\n";
            status = 1;
        }
    }
    if (!error && !unread.empty()) {
        error =
            unread.front().folder.string() + ": cannot read this folder: " + unread.front().reason;
    }
    if (options.sarifFile) {
        try {
            WriteSarifFile(*options.sarifFile,
                           SarifReport(report(jobs, found.skipped, options.outputDir, status,
                                              error, 0)));
        } catch (...) {
            err << "korvane: error: " << PlainErrorText(CurrentErrorText()) << "\n";
            status = 1;
        }
    }
    if (options.json) {
        const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now() - start)
                                      .count();
        out << RunReportJson(
            report(jobs, found.skipped, options.outputDir, status, error, milliseconds));
    } else {
        printSummary(jobs, found.skipped, failed, warnings, options, out);
        for (const auto& u : unread) {
            out << "  FAILED " << u.folder.string() << ": cannot read this folder: " << u.reason
                << "\n";
        }
    }
    if (refused) err << "korvane: error: " << *refused << "\n";
    return status;
}

}  // namespace korvane::cli
