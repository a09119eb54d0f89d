#include "check.hpp"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>

#include "diagnostics_json.hpp"
#include "json_writer.hpp"
#include "pipeline.hpp"
#include "sarif_log.hpp"
#include "tessaly/builtin_schema.hpp"

namespace korvane::cli {
namespace {

using tessaly::CheckFinding;
using tessaly::CheckSeverity;
using tessaly::SvdChecker;

struct FileResult {
    std::string path;
    std::vector<CheckFinding> findings;
    unsigned errors = 0;
    unsigned warnings = 0;
};

std::string Counted(unsigned n, const char* noun) {
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

std::string MessageWithCount(const CheckFinding& finding) {
    if (finding.count < 2) return finding.message;
    return finding.message + " (" + std::to_string(finding.count) +
           " times, in the elements of one array or in derived copies)";
}

void PrintText(const FileResult& file, std::ostream& out) {
    for (const CheckFinding& f : file.findings) {
        out << file.path << ':' << f.line << ':' << f.column << ": "
            << SvdChecker::SeverityName(f.severity) << ": " << MessageWithCount(f) << " [" << f.rule
            << "]\n";
    }
    out << file.path << ": " << Counted(file.errors, "error") << ", "
        << Counted(file.warnings, "warning") << "\n";
}

void PrintJson(const std::vector<FileResult>& files, unsigned errors, unsigned warnings, int status,
               std::ostream& out) {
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
        json.key("diagnostics");
        json.beginArray();
        for (const CheckFinding& f : file.findings) {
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
    json.endObject();
    json.endObject();
    out << json.text();
}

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

std::vector<std::pair<std::string, CheckSeverity>> ParseRuleSettings(
    const std::vector<std::string>& settings) {
    std::vector<std::pair<std::string, CheckSeverity>> parsed;
    for (const std::string& setting : settings) {
        const auto eq = setting.find('=');
        const std::string id = setting.substr(0, eq);
        const std::string level = eq == std::string::npos ? "" : setting.substr(eq + 1);
        bool known = false;
        for (const auto& rule : SvdChecker::Rules()) known = known || rule.id == id;
        if (!known) throw CLI::ValidationError("--rule", "no rule is named '" + id + "'");
        CheckSeverity severity;
        if (level == "off") {
            severity = CheckSeverity::Off;
        } else if (level == "warning") {
            severity = CheckSeverity::Warning;
        } else if (level == "error") {
            severity = CheckSeverity::Error;
        } else {
            throw CLI::ValidationError("--rule",
                                       "expects ID=off|warning|error, not '" + setting + "'");
        }
        parsed.emplace_back(id, severity);
    }
    return parsed;
}

int RunCheck(const std::vector<std::string>& files, const Options& options, std::ostream& out,
             std::ostream& err) {
    QuarlinXMLCompilationSettings settings;
    std::vector<FileResult> results;
    try {
        ApplyTo(options, settings);
        SvdChecker checker(settings);
        for (const auto& [id, severity] : ParseRuleSettings(options.ruleSettings)) {
            checker.SetSeverity(id, severity);
        }
        for (const std::string& path : files) {
            FileResult result;
            result.path = path;
            result.findings = options.schemaFile
                                  ? checker.Check(path, *options.schemaFile)
                                  : checker.CheckWithSchemaText(path, tessaly::BuiltinSvdSchema());
            for (const CheckFinding& f : result.findings) {
                (f.severity == CheckSeverity::Error ? result.errors : result.warnings) += 1;
            }
            if (!options.json) PrintText(result, out);
            results.push_back(std::move(result));
        }
    } catch (...) {
        err << "korvane: error: " << CurrentErrorText() << "\n";
        return 1;
    }
    unsigned errors = 0;
    unsigned warnings = 0;
    for (const FileResult& r : results) {
        errors += r.errors;
        warnings += r.warnings;
    }
    int status = errors > 0 || (options.strict && warnings > 0) ? 1 : 0;
    if (options.sarifFile) {
        try {
            WriteSarifFile(*options.sarifFile, SarifOf(results));
        } catch (...) {
            err << "korvane: error: " << CurrentErrorText() << "\n";
            status = 1;
        }
    }
    if (options.json) PrintJson(results, errors, warnings, status, out);
    return status;
}

}  // namespace korvane::cli
