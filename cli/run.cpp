#include "run.hpp"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>

#include "batch.hpp"
#include "check.hpp"
#include "command_line.hpp"
#include "error_text.hpp"
#include "family_size.hpp"
#include "input_folder_lock.hpp"
#include "intermediate_dir.hpp"
#include "log_file.hpp"
#include "models_at_exit.hpp"
#include "patch_command.hpp"
#include "pipeline.hpp"
#include "run_report.hpp"
#include "sarif_log.hpp"
#include "view.hpp"
#include "warning_limits.hpp"

namespace korvane::cli {
namespace {

long long millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
}

// Hands each diagnostic to the input it belongs to; the rest belong to the whole run.
void sortDiagnostics(const MessagePump& pump, RunReport& report) {
    for (const auto& line : pump.reported()) {
        bool placed = false;
        for (auto& input : report.inputs) {
            if (!placed && input.path == line.source) {
                input.diagnostics.push_back(line.record);
                placed = true;
            }
        }
        if (!placed) report.otherDiagnostics.push_back(line.record);
    }
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Command command;
    if (const auto status = ParseCommandLine(args, command, out, err)) {
        return *status;
    }
    const Options& o = command.options;
    if (command.name == "check") {
        try {
            return RunCheck(command.inputs, o, out, err);
        } catch (...) {
            err << "korvane: error: " << PlainErrorText(CurrentErrorText()) << "\n";
            return 1;
        }
    }
    if (command.name == "patch") {
        try {
            return RunPatch(command.inputs.front(), o, out);
        } catch (...) {
            err << "korvane: error: " << PlainErrorText(CurrentErrorText()) << "\n";
            return 1;
        }
    }
    if (command.name == "batch") {
        try {
            const bool terminal = &err == &std::cerr && isatty(STDERR_FILENO) == 1;
            return RunBatch(command.inputs.front(), o, out, err, terminal);
        } catch (...) {
            err << "korvane: error: " << PlainErrorText(CurrentErrorText()) << "\n";
            return 1;
        }
    }
    const auto start = std::chrono::steady_clock::now();
    RunReport report;
    report.command = command.name;
    report.outputDir = o.outputDir;
    for (const auto& input : command.inputs) {
        InputOutcome outcome;
        outcome.path = input;
        report.inputs.push_back(std::move(outcome));
    }
    std::unique_ptr<LogFile> log;
    std::unique_ptr<MessagePump> pump;
    // The libraries' records of this thread go to the pump.
    std::optional<DiagnosticCapture> capture;
    // The input being read when a failure comes; failures after reading name no input.
    std::size_t current = report.inputs.size();
    int status = 0;
    // Whether a new set of files replaced the previous one: failures after that say so.
    bool wrote = false;
    try {
        if (o.logFile) log = std::make_unique<LogFile>(*o.logFile);
        std::function<void(const std::string&)> sink;
        if (log) sink = [&log](const std::string& line) { log->add(line); };
        pump = std::make_unique<MessagePump>(err, o.verbose, o.quiet, std::string(), sink);
        capture.emplace(pump->records());
        // One settings object for the run: the special-registers file is read once.
        QuarlinXMLCompilationSettings settings;
        ApplyTo(o, settings);
        std::vector<IntermediateDocuments> devices;
        std::vector<QuarlinXML> models;
        FamilySize family;
        // Held until the documents are read: no run replaces them meanwhile.
        std::vector<std::unique_ptr<OutputLock>> readLocks;
        for (current = 0; current < command.inputs.size(); ++current) {
            const auto inputStart = std::chrono::steady_clock::now();
            if (command.name == "compile") {
                readLocks.push_back(LockFolderForReading(command.inputs[current], o.outputDir));
                // Only found here; the texts are read one at a time while loading.
                devices.push_back(FindIntermediateDocuments(
                    command.inputs[current], o.devices.empty() ? nullptr : &o.devices[current]));
            } else if (command.name == "build" || command.name == "view") {
                // Straight from the converted SVD model: no intermediate text.
                IntermediateDocuments device;
                models.push_back(
                    ConvertSvdToModel(command.inputs[current], o, settings, *pump, device));
                family.Add(models.back(), device.deviceName);
                devices.push_back(std::move(device));
            } else {
                devices.push_back(ConvertSvd(command.inputs[current], o, settings, *pump));
            }
            report.inputs[current].milliseconds = millisecondsSince(inputStart);
        }
        if (command.name == "convert") {
            // Decided while the previous documents still stand.
            RefuseTooManyWarnings(o, pump->warningsSent());
            WriteIntermediateDocuments(devices.front(), o);
            wrote = true;
        } else if (command.name == "view") {
            report.filesWritten.push_back(WriteView(models, devices, o, *pump));
            ModelsAtExit::Keep(models);
            wrote = true;
        } else {
            const std::string stem = command.name == "build"
                                         ? CompileModels(models, devices, o, settings, *pump)
                                         : CompileDevices(devices, o, settings, *pump);
            ModelsAtExit::Keep(models);
            report.filesWritten = WrittenFiles(o, stem);
            wrote = !report.filesWritten.empty();
        }
        for (auto& input : report.inputs) input.built = true;
    } catch (...) {
        const std::string file = current < command.inputs.size() ? command.inputs[current] : "";
        const std::string text = PlainErrorText(CurrentErrorText(), file);
        if (current < report.inputs.size()) {
            report.inputs[current].error = text;
        } else {
            report.error = text;
        }
        status = 1;
        // The lines that explain the failure come first.
        if (pump) pump->stop();
        err << "korvane: error: " << text << "\n";
    }
    capture.reset();
    if (pump) {
        pump->stop();
        sortDiagnostics(*pump, report);
        if (status == 0) {
            if (auto refused = WarningLimitText(o, pump->warnings())) {
                // Only warnings sent after the files were moved into place come this far.
                if (wrote) *refused += "; the new files were written";
                err << "korvane: error: " << *refused << "\n";
                report.error = *refused;
                status = 1;
            }
        }
    }
    if (log) {
        try {
            log->close();
        } catch (...) {
            std::string text = PlainErrorText(CurrentErrorText());
            // The log is closed last: the run's files stand, whatever became of it.
            if (wrote) text += "; the output files were written";
            err << "korvane: error: " << text << "\n";
            if (status == 0) report.error = text;
            status = 1;
        }
    }
    if (o.sarifFile) {
        try {
            WriteSarifFile(*o.sarifFile, SarifReport(report));
        } catch (...) {
            err << "korvane: error: " << PlainErrorText(CurrentErrorText()) << "\n";
            status = 1;
        }
    }
    if (o.json) {
        report.exitStatus = status;
        report.milliseconds = millisecondsSince(start);
        out << RunReportJson(report);
    }
    return status;
}

}  // namespace korvane::cli
