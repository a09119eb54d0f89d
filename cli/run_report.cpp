/*
 * Turns a finished RunReport into its JSON and SARIF forms, and finds which output files a build
 * left on disk. Both forms pass the stored diagnostics through WithFailure, so a failure kept only
 * as an error text shows up as a diagnostic in each. The report is read and never changed, so the
 * two can be made in either order, but exitStatus and milliseconds must be set before
 * RunReportJson is called. WrittenFiles looks at the options and the output folder instead, so it
 * has to run after the files were moved into place.
 */
#include "run_report.hpp"

#include <algorithm>
#include <filesystem>

#include "diagnostic_rules.hpp"
#include "diagnostic_text.hpp"
#include "diagnostics_json.hpp"
#include "json_writer.hpp"
#include "output_manifest.hpp"

namespace korvane::cli {
namespace fs = std::filesystem;
namespace {

// The failure of an input or of the run as a diagnostic: its cause, when the libraries gave
// one, comes before it with its place.
Diagnostic FailureDiagnostic(const std::string& file, const std::string& text) {
    Diagnostic failure;
    failure.kind = DiagnosticKind::Error;
    failure.rule = "failed";
    failure.file = file;
    failure.text = text;
    failure.message = text;
    return failure;
}

// Takes the list by value, so the failure is appended to a copy and the report stays as it was.
// The failure goes last: two warnings and an error give three entries, the failure at index 2.
std::vector<Diagnostic> WithFailure(std::vector<Diagnostic> diagnostics, const std::string& file,
                                    const std::optional<std::string>& error) {
    if (error) diagnostics.push_back(FailureDiagnostic(file, *error));
    return diagnostics;
}

// The array is written even when there are no records, since the key before it needs a value.
void writeDiagnostics(JsonWriter& json, const std::vector<Diagnostic>& records,
                      const std::string& source) {
    json.beginArray();
    for (const auto& record : records) WriteJsonDiagnostic(json, record, source);
    json.endArray();
}

void writeList(JsonWriter& json, const std::vector<std::string>& items) {
    json.beginArray();
    for (const auto& item : items) json.value(item);
    json.endArray();
}

}  // namespace

std::string RunReportJson(const RunReport& r) {
    JsonWriter json;
    BeginJsonDocument(json, r.command);
    json.key("exit_status");
    json.value(r.exitStatus);
    if (!r.outputDir.empty()) {
        json.key("output_directory");
        json.value(r.outputDir);
    }
    // Summed from the stored lists, before WithFailure adds anything: an error text by itself does
    // not raise this count.
    std::size_t warnings = r.otherDiagnostics.size(), failed = 0;
    std::vector<std::string> written = r.filesWritten;
    for (const auto& input : r.inputs) {
        warnings += input.diagnostics.size();
        // Counts inputs that were not built, with or without an error of their own. run() marks
        // its inputs as built together at the end, so when the second of three cannot be read,
        // `failed` is 3 while "failures" has one entry.
        failed += input.built ? 0 : 1;
        written.insert(written.end(), input.filesWritten.begin(), input.filesWritten.end());
    }
    json.key("files_written");
    writeList(json, written);
    json.key("inputs");
    json.beginArray();
    for (const auto& input : r.inputs) {
        json.beginObject();
        json.key("path");
        json.value(input.path);
        if (!input.outputDir.empty()) {
            json.key("output_directory");
            json.value(input.outputDir);
        }
        json.key("built");
        json.value(input.built);
        json.key("error");
        json.value(input.error);
        json.key("diagnostics");
        writeDiagnostics(json, WithFailure(input.diagnostics, input.path, input.error), input.path);
        json.key("milliseconds");
        json.value(input.milliseconds);
        json.endObject();
    }
    json.endArray();
    json.key("diagnostics");
    writeDiagnostics(json, WithFailure(r.otherDiagnostics, "", r.error), "");
    // The error texts once more, with path and message only, so a reader need not search the
    // inputs for them.
    json.key("failures");
    json.beginArray();
    for (const auto& input : r.inputs) {
        if (!input.error) continue;
        json.beginObject();
        json.key("path");
        json.value(input.path);
        json.key("message");
        json.value(*input.error);
        json.endObject();
    }
    // The run's own failure comes after the inputs' and has a null path, as it belongs to none of
    // them.
    if (r.error) {
        json.beginObject();
        json.key("path");
        json.null();
        json.key("message");
        json.value(*r.error);
        json.endObject();
    }
    json.endArray();
    json.key("totals");
    json.beginObject();
    json.key("inputs");
    json.value(r.inputs.size());
    json.key("failed");
    json.value(failed);
    json.key("warnings");
    json.value(warnings);
    json.key("milliseconds");
    json.value(r.milliseconds);
    json.endObject();
    json.endObject();
    return json.text();
}

std::vector<Diagnostic> AllDiagnostics(const RunReport& r) {
    std::vector<Diagnostic> all;
    for (const auto& input : r.inputs) {
        for (Diagnostic record : WithFailure(input.diagnostics, input.path, input.error)) {
            // Gives the record a place in the SARIF log, where a result without a file gets no
            // location. The run's own records below keep their empty file.
            if (record.file.empty()) record.file = input.path;
            all.push_back(std::move(record));
        }
    }
    for (Diagnostic record : WithFailure(r.otherDiagnostics, "", r.error)) {
        all.push_back(std::move(record));
    }
    return all;
}

std::string SarifReport(const RunReport& r) {
    std::vector<SarifResult> results;
    // Results keep the order of the diagnostics; a rule id that ConversionRules does not list is
    // added by SarifLog.
    for (const Diagnostic& record : AllDiagnostics(r)) {
        results.push_back({record.rule, SeverityName(record.kind), DiagnosticMessage(record),
                           record.file, record.line, record.column});
    }
    return SarifLog(ConversionRules(), results);
}

// run() takes an empty result as a sign that no new files were written.
std::vector<std::string> WrittenFiles(const Options& o, const std::string& stem) {
    std::vector<fs::path> names;
    if (!o.noPer) names.insert(names.end(), {"per" + stem + ".per", "men" + stem + ".men"});
    if (!o.noP) names.insert(names.end(), {"per" + stem + ".p", "men" + stem + ".m"});
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& name : names) {
        const fs::path path = fs::path(o.outputDir) / name;
        // The error_code overload makes a missing or unreadable file count as not there instead of
        // throwing.
        if (fs::is_regular_file(path, error)) files.push_back(path.string());
    }
    if (!o.noP) {
        // The build's record names its PH files; any other one there was kept, not written.
        std::vector<std::string> ph;
        const fs::path dir = fs::path(o.outputDir) / o.phDir;
        const auto recorded = ReadManifest(fs::path(o.outputDir), ManifestName(stem));
        // A PH folder that cannot be opened gives an empty loop. The record is looked up by paths
        // that include phDir, so the bare file name is joined to it first.
        for (const auto& entry : fs::directory_iterator(dir, error)) {
            if (entry.path().extension() == ".ph" && entry.is_regular_file(error) &&
                recorded.count(PlainRelative(fs::path(o.phDir) / entry.path().filename())) != 0) {
                ph.push_back(entry.path().string());
            }
        }
        // Directory order is unspecified; sorting keeps the list the same from run to run.
        std::sort(ph.begin(), ph.end());
        files.insert(files.end(), ph.begin(), ph.end());
    }
    return files;
}

}  // namespace korvane::cli
