#include "tessaly/svd_checker.hpp"

#include <algorithm>
#include <mutex>
#include <new>
#include <set>

#include "check/check_rules.hpp"
#include "check/covered_schema_findings.hpp"
#include "check/rule_ids.hpp"
#include "svd/read/svd_text.hpp"
#include "svd/read/xml_error.hpp"
#include "svd/stages/top_architecture.hpp"
#include "tessaly/svd_to_xml_converter_exception.hpp"
#include "text/message_line.hpp"

namespace tessaly {

namespace {

// The schema's findings that the cpu and interrupt rules tell in their own words, where those
// rules are on.
std::vector<SchemaCover> CoversOf(const FindingList& findings,
                                  const std::map<std::string, CheckSeverity, std::less<>>& levels) {
    const auto on = [&](std::string_view id) {
        const auto level = levels.find(id);
        return level != levels.end() && level->second != CheckSeverity::Off;
    };
    std::vector<SchemaCover> covers;
    const auto cover = [&](std::string_view id, bool self, std::vector<std::string_view> children) {
        if (!on(id)) return;
        for (const std::uint32_t element : findings.ElementsOf(id)) {
            covers.push_back({element, self, children});
        }
    };
    cover(rule::kCpuNameUnknown, false, {"name"});
    cover(rule::kCpuIncomplete, true, {});
    cover(rule::kInterruptNumberMissing, true, {"value"});
    return covers;
}

}  // namespace

SvdChecker::SvdChecker(const korvane::QuarlinXMLCompilationSettings& settings)
    : m_settings(settings) {
    for (const CheckRule& rule : Rules()) m_severity.emplace(rule.id, rule.severity);
}

bool SvdChecker::SetSeverity(std::string_view id, CheckSeverity severity) {
    // Only ids entered by the constructor can be changed; an unknown id returns false and is not
    // added.
    const auto rule = m_severity.find(id);
    if (rule == m_severity.end()) return false;
    rule->second = severity;
    return true;
}

void SvdChecker::useSvdText(std::string svdText) { m_svdText = std::move(svdText); }

std::vector<CheckFinding> SvdChecker::Check(const std::string& svdPath,
                                            const std::string& schemaPath) {
    return check(svdPath, schemaPath, false);
}

std::vector<CheckFinding> SvdChecker::CheckWithSchemaText(const std::string& svdPath,
                                                          std::string_view schemaText) {
    return check(svdPath, schemaText, true);
}

std::vector<CheckFinding> SvdChecker::check(const std::string& svdPath, std::string_view schema,
                                            bool schemaIsText) {
    FindingList findings;
    std::string text;
    try {
        text = m_svdText ? *m_svdText : ReadSvdFileText(svdPath);
    } catch (const std::exception& failure) {
        findings.AddAt(rule::kLoadFailed, 1, 1, failure.what());
        return findings.Finish(SourceOutline(""), m_severity);
    }
    const SourceOutline outline(std::move(text));
    CheckRepeatedContainers(outline, findings);

    korvane::MessageQueue messages;
    korvane::DiagnosticList records;
    std::mutex mutex;
    // Filled by the derivation rules; the conversion's records about the same references are
    // recognised by their rule and element instead (CheckConversionRecords).
    std::set<std::string> flagged;
    WrittenNames written;
    TopArchitecture architecture(m_settings);
    architecture.UseOutline(&outline);
    if (m_svdText) architecture.m_svdText = std::move(m_svdText);
    m_svdText.reset();
    // Arrays and interrupts are judged as the file gives them, before the stages copy them.
    architecture.m_afterBinding = [&](const device& bound) {
        CheckArrays(bound, findings);
        CollectArrayNames(bound, written);
        CheckInterrupts(bound, findings);
        CheckCpu(bound, findings);
        CheckDerivations(bound, findings, flagged);
    };
    try {
        const QuietLibxmlErrors quiet;
        const korvane::DiagnosticCapture capture(&records);
        if (schemaIsText) {
            architecture.LoadArchitectureWithSchemaText(svdPath, schema, &messages, &mutex);
        } else {
            architecture.LoadArchitecture(svdPath, std::string(schema), &messages, &mutex);
        }
    } catch (const SvdToXmlConverterException& failure) {
        // Before the file is bound only the schema can fail, and it fails every file alike.
        if (!architecture.m_Top) throw;
        // A device too large to expand: this file's finding, and nothing of it is judged
        // beyond what was read before the stages.
        std::string what = failure.what();
        if (what.starts_with("ERROR: ")) what.erase(0, 7);
        findings.AddAt(rule::kLoadFailed, 1, 1, what);
        architecture.m_Top.reset();
    } catch (const std::bad_alloc&) {
        findings.AddAt(rule::kLoadFailed, 1, 1, korvane::kMemoryAllocationFailed);
        architecture.m_Top.reset();
    } catch (const XmlError& failure) {
        const auto line = static_cast<std::uint32_t>(std::max(failure.line, 0));
        findings.AddAt(
            rule::kLoadFailed, line != 0 ? outline.LineOfParserLine(line) : 1,
            line != 0 && failure.column > 0 ? static_cast<std::uint32_t>(failure.column) : 1,
            std::string("the file could not be read: ") + failure.what());
    } catch (const std::exception& failure) {
        findings.AddAt(rule::kLoadFailed, 1, 1,
                       std::string("the file could not be read: ") + failure.what());
    }

    if (architecture.m_Top) {
        const device& expanded = *architecture.m_Top;
        CheckRegisterOverlaps(expanded, findings);
        CheckRegisterArrays(expanded, written, findings);
        CheckAlternates(expanded, findings);
        CheckFieldLayout(expanded, findings);
        CheckEnumeratedValues(expanded, findings);
        CheckResetValues(expanded, findings);
        CheckAddressBlocks(expanded, findings);
        CheckNames(expanded, written, findings);
        CheckDescriptions(expanded, findings);
    }
    // After the rules, so that a record about what a rule found already is left to the rule.
    CheckConversionRecords(records, outline, findings);
    CheckViewLimits(architecture.m_Top.get(), findings);
    return WithoutCoveredSchemaFindings(findings.Finish(outline, m_severity),
                                        CoversOf(findings, m_severity), outline);
}

}  // namespace tessaly
