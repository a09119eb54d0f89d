#include "tessaly/svd_checker.hpp"

#include <algorithm>
#include <mutex>
#include <set>

#include "check/check_rules.hpp"
#include "check/rule_ids.hpp"
#include "svd/read/svd_text.hpp"
#include "svd/read/xml_error.hpp"
#include "svd/stages/top_architecture.hpp"
#include "tessaly/svd_to_xml_converter_exception.hpp"

namespace tessaly {

SvdChecker::SvdChecker(const korvane::QuarlinXMLCompilationSettings& settings)
    : m_settings(settings) {
    for (const CheckRule& rule : Rules()) m_severity.emplace(rule.id, rule.severity);
}

bool SvdChecker::SetSeverity(std::string_view id, CheckSeverity severity) {
    const auto rule = m_severity.find(id);
    if (rule == m_severity.end()) return false;
    rule->second = severity;
    return true;
}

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
        text = ReadSvdFileText(svdPath);
    } catch (const std::exception& failure) {
        findings.AddAt(rule::kLoadFailed, 1, 1, failure.what());
        return findings.Finish(SourceOutline(""), m_severity);
    }
    const SourceOutline outline(std::move(text));
    CheckRepeatedContainers(outline, findings);

    korvane::MessageQueue messages;
    korvane::DiagnosticList records;
    std::mutex mutex;
    // The derivation rules report by element, so the conversion's records at those elements
    // are recognised without the names.
    std::set<std::string> flagged;
    TopArchitecture architecture(m_settings);
    architecture.UseOutline(&outline);
    // Arrays and interrupts are judged as the file gives them, before the stages copy them.
    architecture.m_afterBinding = [&](const device& bound) {
        CheckArrays(bound, findings);
        CheckInterrupts(bound, findings);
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
    } catch (const SvdToXmlConverterException&) {
        throw;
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
    CheckConversionRecords(records, outline, findings);

    if (architecture.m_Top) {
        const device& expanded = *architecture.m_Top;
        CheckRegisterOverlaps(expanded, findings);
        CheckFieldLayout(expanded, findings);
        CheckEnumeratedValues(expanded, findings);
        CheckResetValues(expanded, findings);
        CheckAddressBlocks(expanded, findings);
        CheckNames(expanded, findings);
    }
    CheckViewLimits(architecture.m_Top.get(), findings);
    return findings.Finish(outline, m_severity);
}

}  // namespace tessaly
