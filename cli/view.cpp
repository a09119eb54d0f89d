/*
 * Builds the HTML page for one device or a family and puts it in place in one step. `WriteView`
 * settles the path from the first device's name, refuses one that names an input, merges the
 * models, checks each source file and renders into memory; only then does `WriteWhole` touch the
 * disk. The place is tested twice: `CheckViewPagePlace` covers a path that is complete as given,
 * and `WriteView` repeats the test once a device name may have completed it.
 */
#include "view.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "check.hpp"
#include "finding_places.hpp"
#include "interrupt_cleanup.hpp"
#include "korvane/html_view.hpp"
#include "pipeline.hpp"
#include "tessaly/builtin_schema.hpp"
#include "tessaly/svd_checker.hpp"

namespace korvane::cli {
namespace {

namespace fs = std::filesystem;

std::vector<ViewFinding> FindingsOf(const std::vector<IntermediateDocuments>& devices,
                                    const Options& options) {
    QuarlinXMLCompilationSettings settings;
    ApplyTo(options, settings);
    tessaly::SvdChecker checker(settings);
    std::vector<ViewFinding> findings;
    for (const IntermediateDocuments& device : devices) {
        const std::vector<tessaly::CheckFinding> found =
            options.schemaFile
                ? checker.Check(device.source, *options.schemaFile)
                : checker.CheckWithSchemaText(device.source, tessaly::BuiltinSvdSchema());
        if (found.empty()) continue;
        // Built only for a device that has findings; it supplies the path that goes with each
        // finding's line.
        const FindingPlaces places(device.source);
        for (const tessaly::CheckFinding& f : found) {
            // As check prints them: notes only with -v.
            if (f.severity == tessaly::CheckSeverity::Note && !options.verbose) continue;
            ViewFinding view;
            view.file = device.source;
            view.line = f.line;
            view.column = f.column;
            view.severity = std::string(tessaly::SvdChecker::SeverityName(f.severity));
            view.rule = f.rule;
            view.message = f.message;
            view.count = f.count;
            view.path = places.PathAt(f.line);
            findings.push_back(std::move(view));
        }
    }
    return findings;
}

// Writes `text` beside `path` and renames it into place: a reader never sees half a page, an
// interrupted run leaves no stray file, and a link standing at `path` is replaced, not written
// through.
void WriteWhole(const fs::path& path, const std::string& text) {
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    // The temporary file shares the page's folder because a rename cannot cross file systems. For
    // `out/a.html` the pattern is `out/.a.html.XXXXXX`; mkstemp overwrites the X's in `name`
    // itself, so the later steps use the name really created.
    std::string name = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        throw std::runtime_error(path.string() +
                                 ": cannot write the page: " + std::strerror(errno));
    }
    InterruptCleanup::Add(name);
    int error = 0;
    // One write may take only part of the text: if 4096 of 10000 bytes go out, the next call
    // starts at offset 4096. A call cut short by a signal is repeated; any other error ends the
    // loop.
    for (std::size_t done = 0; done < text.size() && error == 0;) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n >= 0) {
            done += static_cast<std::size_t>(n);
        } else if (errno != EINTR) {
            error = errno;
        }
    }
    // As readable as a file the user creates.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // mkstemp gives access to the owner alone, so the mode is widened here: a mask of 022 yields
    // 0644. Syncing before the rename keeps the page's name from pointing at data that has not
    // reached the disk.
    if (error == 0 && (::fchmod(fd, 0666 & ~mask) != 0 || ::fsync(fd) != 0)) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0) {
        const auto finishing = InterruptCleanup::HoldOff();
        if (std::rename(name.c_str(), path.c_str()) != 0) error = errno;
    }
    InterruptCleanup::RemoveNow(name);
    if (error != 0) {
        throw std::runtime_error(path.string() +
                                 ": cannot write the page: " + std::strerror(error));
    }
}

}  // namespace

namespace {

// Refuses `page` when it names one of `taken`; `option` names the refusing place.
void RefuseInputAsPage(const std::string& page, std::vector<std::string> taken,
                       const Options& options) {
    for (const auto* file : {&options.schemaFile, &options.specialFile, &options.logFile}) {
        if (*file) taken.push_back(**file);
    }
    // `equivalent` also catches two names of one existing file, such as a link and its target. It
    // fails when a file is missing, as a log not yet created may be, so the resolved paths are
    // compared then.
    const auto same = [](const std::string& a, const std::string& b) {
        std::error_code first, second;
        if (fs::equivalent(a, b, first)) return true;
        const fs::path left = fs::weakly_canonical(a, first);
        const fs::path right = fs::weakly_canonical(b, second);
        return !first && !second && left == right;
    };
    for (const std::string& input : taken) {
        if (same(page, input)) {
            throw CLI::ValidationError(
                "-o", "'" + page + "' is an input of the run; writing the page would replace it");
        }
    }
}

}  // namespace

void CheckViewPagePlace(const Options& options, const std::vector<std::string>& inputs) {
    std::error_code error;
    // The page in a folder, or the default one, is named by the device: known after reading.
    if (!options.pageFile || fs::is_directory(*options.pageFile, error)) return;
    RefuseInputAsPage(*options.pageFile, inputs, options);
}

std::string ViewPagePath(const Options& options, const std::string& stem) {
    if (!options.pageFile) return stem + ".html";
    std::error_code error;
    // Only a folder that already exists counts as one: with stem `x`, `out` gives `out/x.html` if
    // the folder is there, and otherwise a file called `out`.
    if (fs::is_directory(*options.pageFile, error)) {
        return (fs::path(*options.pageFile) / (stem + ".html")).string();
    }
    return *options.pageFile;
}

std::string WriteView(std::vector<QuarlinXML>& models,
                      const std::vector<IntermediateDocuments>& devices, const Options& options,
                      MessagePump& pump) {
    if (models.empty() || models.size() != devices.size()) {
        throw std::invalid_argument("no device to view");
    }
    const std::string path = ViewPagePath(options, StemFor(devices.front().deviceName));
    std::vector<std::string> inputs;
    for (const IntermediateDocuments& device : devices) inputs.push_back(device.source);
    try {
        RefuseInputAsPage(path, inputs, options);
    } catch (const CLI::ValidationError& e) {
        // The refusal is rethrown as a run failure, since here the path may come from the device's
        // name and not from the option alone.
        throw std::runtime_error(e.what());
    }
    QuarlinXMLCompilationSettings settings;
    ApplyTo(options, settings);
    settings.inputsSize = static_cast<std::int32_t>(models.size());
    // The merge changes the caller's first model, which is the one rendered below.
    for (std::size_t i = 1; i < models.size(); ++i) models.front().UpdateFrom(models[i]);
    const std::vector<ViewFinding> findings = FindingsOf(devices, options);
    // A family has no single source to name, so the pump gets an empty one.
    pump.setSource(devices.size() == 1 ? devices.front().source : std::string());
    std::ostringstream page;
    WriteHtmlView(models.front(), settings, findings, page, pump.queue(), pump.mutex());
    WriteWhole(path, page.str());
    return path;
}

}  // namespace korvane::cli
