#include "check.hpp"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>

#include "json_writer.hpp"
#include "pipeline.hpp"
#include "svd_input.hpp"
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

void PrintJson(const std::vector<FileResult>& files, unsigned errors, unsigned warnings,
               std::ostream& out) {
    out << "{\n  \"files\": [";
    for (std::size_t i = 0; i < files.size(); ++i) {
        const FileResult& file = files[i];
        out << (i == 0 ? "\n" : ",\n") << "    {\"path\": " << JsonWriter::Quote(file.path)
            << ", \"errors\": " << file.errors << ", \"warnings\": " << file.warnings
            << ", \"findings\": [";
        for (std::size_t k = 0; k < file.findings.size(); ++k) {
            const CheckFinding& f = file.findings[k];
            out << (k == 0 ? "\n" : ",\n") << "      {\"line\": " << f.line
                << ", \"column\": " << f.column << ", \"severity\": \""
                << SvdChecker::SeverityName(f.severity)
                << "\", \"rule\": " << JsonWriter::Quote(f.rule)
                << ", \"message\": " << JsonWriter::Quote(f.message) << ", \"count\": " << f.count
                << "}";
        }
        out << (file.findings.empty() ? "]}" : "\n    ]}");
    }
    out << (files.empty() ? "]" : "\n  ]") << ",\n  \"errors\": " << errors
        << ",\n  \"warnings\": " << warnings << "\n}\n";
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
            // Indented as 'korvane patch' writes it, so findings point at its lines and columns.
            const SvdInput svd = ReadSvdInput(path, options, true);
            if (svd.patchedText) checker.useSvdText(*svd.patchedText);
            result.findings =
                options.schemaFile
                    ? checker.Check(svd.sourceName, *options.schemaFile)
                    : checker.CheckWithSchemaText(svd.sourceName, tessaly::BuiltinSvdSchema());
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
    if (options.json) PrintJson(results, errors, warnings, out);
    return errors > 0 || (options.strict && warnings > 0) ? 1 : 0;
}

}  // namespace korvane::cli
