#pragma once

#include <optional>
#include <string>
#include <vector>

#include "korvane/diagnostic.hpp"
#include "options.hpp"

namespace korvane::cli {

/// What happened to one input file of a run.
struct InputOutcome {
    std::string path;
    /// The folder its files went to (batch); empty when the run has one output folder.
    std::string outputDir;
    bool built = false;
    std::optional<std::string> error;
    /// Its warnings, notes and errors, the cause of a failure among them.
    std::vector<Diagnostic> diagnostics;
    std::vector<std::string> filesWritten;
    long long milliseconds = 0;
};

/// The machine-readable summary of a build or batch run (--json).
struct RunReport {
    std::string command;
    int exitStatus = 0;
    std::string outputDir;
    std::vector<std::string> filesWritten;
    std::vector<InputOutcome> inputs;
    /// Diagnostics that belong to no single input (the compilation of a family).
    std::vector<Diagnostic> otherDiagnostics;
    /// Why the run failed when no single input did (a warning limit, a refused output folder).
    std::optional<std::string> error;
    long long milliseconds = 0;
};

/// The report as one JSON document.
std::string RunReportJson(const RunReport& report);

/// Every diagnostic of the report: the inputs' in order, then the run's; a failure that no
/// record of the libraries explains becomes one of rule "failed".
std::vector<Diagnostic> AllDiagnostics(const RunReport& report);

/// The report's diagnostics as a SARIF log (SarifLog) with the conversion's rules.
std::string SarifReport(const RunReport& report);

/// The output files of `stem` that the options ask for and that exist in the output folder,
/// PH files included.
std::vector<std::string> WrittenFiles(const Options& options, const std::string& stem);

}  // namespace korvane::cli
