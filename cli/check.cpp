/*
 * Checks SVD files against a set of rules and renders the findings as text, JSON or SARIF. One
 * checker, set up from the options and rule levels, goes through the paths in order, and each path
 * yields one result that holds its findings and their counts. Text and log lines go out as each
 * file finishes, while the SARIF file and the JSON document are built from the collected results
 * after the last one. The exit status is settled in between, so an exception during the checking
 * ends the run with 1 and neither of those two is written.
 */
#include "check.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>

#include "diagnostics_json.hpp"
#include "json_writer.hpp"
#include "log_file.hpp"
#include "pipeline.hpp"
#include "sarif_log.hpp"
#include "svd_input.hpp"
#include "tessaly/builtin_schema.hpp"

namespace korvane::cli {
namespace {

using tessaly::CheckFinding;
using tessaly::CheckSeverity;
using tessaly::SvdChecker;

// The three counts are tallied from `findings` by RunCheck. A finding that stands for several
// occurrences adds one to its count, not its `count`.
struct FileResult {
    std::string path;
    std::vector<CheckFinding> findings;
    unsigned errors = 0;
    unsigned warnings = 0;
    unsigned notes = 0;
};

// Gives "0 errors", "1 error", "2 errors"; it suits only nouns whose plural is a plain "s".
std::string Counted(unsigned n, const char* noun) {
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

// A count of 0 or 1 leaves the message bare; a count of 3 appends "(3 times, ...)". Text, log and
// SARIF use this form, while the JSON keeps the count in a field of its own.
std::string MessageWithCount(const CheckFinding& finding) {
    if (finding.count < 2) return finding.message;
    return finding.message + " (" + std::to_string(finding.count) +
           " times, in the elements of one array or in derived copies)";
}

// The shape is path:line:column: severity: message [rule], for example "a.svd:12:5: warning: ...
// [some-rule]".
std::string FindingLine(const std::string& path, const CheckFinding& f) {
    return path + ':' + std::to_string(f.line) + ':' + std::to_string(f.column) + ": " +
           std::string(SvdChecker::SeverityName(f.severity)) + ": " + MessageWithCount(f) + " [" +
           f.rule + "]";
}

std::string SummaryLine(const FileResult& file) {
    return file.path + ": " + Counted(file.errors, "error") + ", " +
           Counted(file.warnings, "warning") + ", " + Counted(file.notes, "note");
}

// Notes can be many (every element without a description): only -v prints them; -q leaves
// the errors alone. The log takes every line.
void PrintText(const FileResult& file, const Options& options, std::ostream& out, LogFile* log) {
    for (const CheckFinding& f : file.findings) {
        const bool shown = f.severity == CheckSeverity::Error ||
                           (f.severity == CheckSeverity::Warning && !options.quiet) ||
                           (f.severity == CheckSeverity::Note && options.verbose);
        // A hidden finding is still formatted when there is a log, since the log takes it
        // regardless of -q and -v.
        if (!shown && log == nullptr) continue;
        const std::string line = FindingLine(file.path, f);
        if (shown) out << line << "\n";
        if (log != nullptr) log->add(line);
    }
    // The summary is printed even with -q and counts the hidden findings too, so it can report
    // notes that no line above it shows.
    const std::string summary = SummaryLine(file);
    out << summary << "\n";
    if (log != nullptr) log->add(summary);
}

// `status` must be final when this is called, because it becomes part of the document.
void PrintJson(const std::vector<FileResult>& files, unsigned errors, unsigned warnings,
               unsigned notes, int status, std::ostream& out) {
    JsonWriter json;
    BeginJsonDocument(json, "check");
    json.key("exit_status");
    json.value(status);
    json.key("inputs");
    json.beginArray();
    for (const FileResult& file : files) {
        json.beginObject();
        json.key("path");
        json.value(file.path);
        json.key("errors");
        json.value(file.errors);
        json.key("warnings");
        json.value(file.warnings);
        json.key("notes");
        json.value(file.notes);
        json.key("diagnostics");
        json.beginArray();
        for (const CheckFinding& f : file.findings) {
            // The bare message is passed here, as the count travels separately; MessageWithCount
            // would state it twice.
            WriteJsonDiagnostic(json, file.path, f.line, f.column,
                                std::string(SvdChecker::SeverityName(f.severity)), f.rule,
                                f.message, f.count);
        }
        json.endArray();
        json.endObject();
    }
    json.endArray();
    json.key("totals");
    json.beginObject();
    json.key("inputs");
    json.value(files.size());
    json.key("errors");
    json.value(errors);
    json.key("warnings");
    json.value(warnings);
    json.key("notes");
    json.value(notes);
    json.endObject();
    json.endObject();
    out << json.text();
}

// The rule table lists every rule with the level from the static Rules(), whether or not it found
// anything. Each result carries its finding's own severity, which can differ from that level after
// a --rule setting.
std::string SarifOf(const std::vector<FileResult>& files) {
    std::vector<SarifRule> rules;
    for (const auto& rule : SvdChecker::Rules()) {
        rules.push_back({std::string(rule.id), std::string(rule.finds),
                         std::string(SvdChecker::SeverityName(rule.severity))});
    }
    std::vector<SarifResult> results;
    for (const FileResult& file : files) {
        for (const CheckFinding& f : file.findings) {
            results.push_back({f.rule, std::string(SvdChecker::SeverityName(f.severity)),
                               MessageWithCount(f), file.path, f.line, f.column});
        }
    }
    return SarifLog(std::move(rules), results);
}

}  // namespace

void PrintCheckRules(std::ostream& out) {
    // The first pass finds the longest identifier so that the second can pad each one to that
    // width plus two spaces; the subtraction there cannot go below zero.
    std::size_t width = 0;
    for (const auto& rule : SvdChecker::Rules()) width = std::max(width, rule.id.size());
    for (const auto& rule : SvdChecker::Rules()) {
        const std::string_view level = SvdChecker::SeverityName(rule.severity);
        // Pads the level to nine columns, so "warning" gets two spaces. A level name longer than
        // nine characters would wrap this unsigned subtraction.
        out << rule.id << std::string(width + 2 - rule.id.size(), ' ') << level
            << std::string(9 - level.size(), ' ') << rule.finds << "\n";
    }
}

std::vector<std::pair<std::string, CheckSeverity>> ParseRuleSettings(
    const std::vector<std::string>& settings) {
    std::vector<std::pair<std::string, CheckSeverity>> parsed;
    for (const std::string& setting : settings) {
        const auto eq = setting.find('=');
        // Splits at the first '=', so "a=b=c" gives the level "b=c". Without any '=', `eq` is npos
        // and the whole setting becomes the identifier, with an empty level.
        const std::string id = setting.substr(0, eq);
        const std::string level = eq == std::string::npos ? "" : setting.substr(eq + 1);
        bool known = false;
        // The identifier is tested before the level, so a setting wrong in both is reported as an
        // unknown rule.
        for (const auto& rule : SvdChecker::Rules()) known = known || rule.id == id;
        if (!known) throw CLI::ValidationError("--rule", "no rule is named '" + id + "'");
        CheckSeverity severity;
        // `severity` has no initial value and may be read only after this call has returned true.
        if (!SvdChecker::SeverityNamed(level, severity)) {
            throw CLI::ValidationError("--rule",
                                       "expects ID=off|note|warning|error, not '" + setting + "'");
        }
        // Repeated identifiers are kept, and RunCheck applies them in the order given.
        parsed.emplace_back(id, severity);
    }
    return parsed;
}

int RunCheck(const std::vector<std::string>& files, const Options& options, std::ostream& out,
             std::ostream& err) {
    QuarlinXMLCompilationSettings settings;
    std::vector<FileResult> results;
    std::unique_ptr<LogFile> log;
    try {
        if (options.logFile) log = std::make_unique<LogFile>(*options.logFile);
        ApplyTo(options, settings);
        // Built after ApplyTo has filled the settings, and shared by all files, so the rule levels
        // below are set once.
        SvdChecker checker(settings);
        for (const auto& [id, severity] : ParseRuleSettings(options.ruleSettings)) {
            checker.SetSeverity(id, severity);
        }
        for (const std::string& path : files) {
            const std::string progress = "korvane: checking " + path;
            // Progress goes to `err`, which keeps `out` free for the findings or the JSON
            // document.
            if (options.verbose) err << progress << "\n";
            if (log) log->add(progress);
            FileResult result;
            result.path = path;
            // Indented as 'korvane patch' writes it, so findings point at its lines and columns.
            const SvdInput svd = ReadSvdInput(path, options, true);
            if (svd.patchedText) checker.useSvdText(*svd.patchedText);
            // A schema file from the options takes the place of the built-in schema.
            result.findings =
                options.schemaFile
                    ? checker.Check(svd.sourceName, *options.schemaFile)
                    : checker.CheckWithSchemaText(svd.sourceName, tessaly::BuiltinSvdSchema());
            for (const CheckFinding& f : result.findings) {
                if (f.severity == CheckSeverity::Error) ++result.errors;
                if (f.severity == CheckSeverity::Warning) ++result.warnings;
                if (f.severity == CheckSeverity::Note) ++result.notes;
            }
            if (!options.json) {
                PrintText(result, options, out, log.get());
            } else if (log) {
                // With --json nothing is printed per file, so the log lines that PrintText would
                // have added are written here.
                for (const CheckFinding& f : result.findings) log->add(FindingLine(path, f));
                log->add(SummaryLine(result));
            }
            results.push_back(std::move(result));
        }
        // Closed inside the try, so that an exception from closing the log also fails the run.
        if (log) log->close();
    } catch (...) {
        err << "korvane: error: " << CurrentErrorText() << "\n";
        return 1;
    }
    // Totals over all files decide the status: two warnings and no errors give 0, or 1 with
    // --strict.
    unsigned errors = 0;
    unsigned warnings = 0;
    unsigned notes = 0;
    for (const FileResult& r : results) {
        errors += r.errors;
        warnings += r.warnings;
        notes += r.notes;
    }
    // Notes describe the view, not a fault: they never fail a run, --strict or not.
    int status = errors > 0 || (options.strict && warnings > 0) ? 1 : 0;
    if (options.sarifFile) {
        try {
            // Written before the JSON document, because a failure here changes the status which
            // that document reports.
            WriteSarifFile(*options.sarifFile, SarifOf(results));
        } catch (...) {
            err << "korvane: error: " << CurrentErrorText() << "\n";
            status = 1;
        }
    }
    if (options.json) PrintJson(results, errors, warnings, notes, status, out);
    return status;
}

}  // namespace korvane::cli
