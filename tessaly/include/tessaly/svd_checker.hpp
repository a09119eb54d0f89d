#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvane/settings.hpp"
#include "tessaly/export.hpp"

namespace tessaly {

/// How much a finding of a rule counts; `Off` drops the rule's findings. A `Note` describes the
/// debugger view rather than a fault of the file and never changes an exit status.
enum class CheckSeverity { Off = 0, Note = 1, Warning = 2, Error = 3 };

/// One rule of the SVD check: its identifier, its default severity, what it finds and how the
/// file is mended.
struct CheckRule {
    std::string_view id;
    CheckSeverity severity;
    std::string_view finds;
    std::string_view fix;
};

/// One finding of the check, placed at the element's start tag in the SVD file (line and
/// column from 1, the column counted in characters).
struct CheckFinding {
    std::uint32_t line = 0;
    std::uint32_t column = 0;
    CheckSeverity severity = CheckSeverity::Warning;
    std::string rule;
    std::string message;
    /// How many copies of one array element or derived element showed the same finding.
    std::uint32_t count = 1;
};

/// Reads an SVD file as the conversion does (schema, expansion, derivation) and runs the rules
/// of the check on the result.
class TESSALY_API SvdChecker {
public:
    /// A checker that reads `settings` (forced access) as the conversion would.
    explicit SvdChecker(const korvane::QuarlinXMLCompilationSettings& settings);
    /// A temporary would be gone before the first check reads it.
    explicit SvdChecker(const korvane::QuarlinXMLCompilationSettings&& settings) = delete;

    /// Every rule, in the order of the documentation.
    static const std::vector<CheckRule>& Rules();

    /// Changes the severity of rule `id`; false when no rule has that identifier.
    bool SetSeverity(std::string_view id, CheckSeverity severity);

    /// The findings for the SVD file validated against the schema file, sorted by place. A
    /// missing schema file throws SvdToXmlConverterException; every problem of the SVD file
    /// itself is a finding.
    std::vector<CheckFinding> Check(const std::string& svdPath, const std::string& schemaPath);
    /// Same as Check, with the schema given as text.
    std::vector<CheckFinding> CheckWithSchemaText(const std::string& svdPath,
                                                  std::string_view schemaText);

    /// Makes the next check read `svdText` (a patched SVD file, see SvdPatch) in place of the
    /// file's contents; the path given to it then only names the file.
    void useSvdText(std::string svdText);

    /// The lower-case name of a severity ("off", "note", "warning", "error").
    static std::string_view SeverityName(CheckSeverity severity);
    /// The severity named `name` (as SeverityName gives it); false when none is.
    static bool SeverityNamed(std::string_view name, CheckSeverity& severity);

private:
    std::vector<CheckFinding> check(const std::string& svdPath, std::string_view schema,
                                    bool schemaIsText);

    const korvane::QuarlinXMLCompilationSettings& m_settings;
    std::map<std::string, CheckSeverity, std::less<>> m_severity;
    std::optional<std::string> m_svdText;
};

}  // namespace tessaly
