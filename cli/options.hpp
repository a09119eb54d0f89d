#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

#include "korvane/settings.hpp"
#include "tessaly/svd_to_xml_converter.hpp"

namespace korvane::cli {

/// Everything the options of the korvane command can set; turned into the libraries' settings
/// by ApplyTo.
struct Options {
    std::string outputDir = "out";
    /// The output folder is one the run names itself (a batch job's), so a link standing
    /// there is refused; a folder the user names may be reached through a link.
    bool outputDirIsOwn = false;
    std::optional<std::string> stem;
    std::string phDir = "ph";
    bool noPer = false;
    bool noP = false;
    std::optional<std::string> schemaFile;
    std::optional<std::string> specialFile;
    std::string memoryClass;
    std::string values = "dec";
    std::string valueLabel = "longer";
    bool upperCase = false;
    std::string columns = "3";
    bool repeat = false;
    bool openTrees = false;
    bool simpleMenu = false;
    bool sortTop = false;
    bool noSortFields = false;
    bool ascendingFields = false;
    bool secureMenu = false;
    bool noStates = false;
    bool emptyValues = false;
    bool numbersOnly = false;
    std::optional<std::string> title, author, manufacturer, doc, core, chip;
    bool quiet = false;
    bool verbose = false;
    std::optional<std::string> logFile;
    /// Warnings make the exit status 1.
    bool strict = false;
    /// More warnings than this make the exit status 1.
    std::optional<unsigned> maxWarnings;
    /// Print one JSON document on standard output.
    bool json = false;
    /// Write a SARIF log of the run's diagnostics to this file (build, batch, check).
    std::optional<std::string> sarifFile;
    std::vector<std::string> devices;
    /// The page `view` writes (-o); default STEM.html in the current folder.
    std::optional<std::string> pageFile;
    unsigned jobs = 0;
    /// The check's --rule settings, "ID=off|warning|error".
    std::vector<std::string> ruleSettings;
    /// Patch files applied, in order, to every SVD input before it is read (--patch).
    std::vector<std::string> patches;
    /// The patched SVD file that `patch` writes; standard output when absent.
    std::optional<std::string> patchOutput;

    /// Which text labels a bit-field value in the converter's output.
    tessaly::ValueLabel valueLabelKind() const;
    /// The value-label mode number the converter takes.
    std::int32_t valueLabelMode() const { return static_cast<std::int32_t>(valueLabelKind()); }
};

/// `--values`: the number format of bit-field values, which the conversion writes into the
/// value descriptions and the compilation uses for the value lists, so `compile` takes it too.
void AddValuesFormatOption(CLI::App& app, Options& options);

/// --no-states, --empty-values and --numbers-only: the rules that give a field its value names
/// (part of the compilation options; view takes them alone).
void AddValueRuleOptions(CLI::App& app, Options& options);

/// Registers the options shared by build, convert, compile and batch on `app`.
void AddConversionOptions(CLI::App& app, Options& options);
/// `--patch FILE`, repeatable: patch files applied to every SVD input, in order.
void AddPatchOption(CLI::App& app, Options& options);
void AddCompilationOptions(CLI::App& app, Options& options);
/// -q, -v, --log, --strict and --max-warnings; `json` adds --json.
void AddLoggingOptions(CLI::App& app, Options& options, bool json);
/// --sarif FILE.
void AddSarifOption(CLI::App& app, Options& options);

/// The help groups, in the order they are listed.
inline constexpr const char* kInputGroup = "Input";
inline constexpr const char* kOutputGroup = "Output";
inline constexpr const char* kValueGroup = "Value display";
inline constexpr const char* kLayoutGroup = "Layout";
inline constexpr const char* kHeaderGroup = "Header texts";
inline constexpr const char* kLoggingGroup = "Logging";

/// Copies the options into the settings record; throws CLI::ValidationError for a bad value
/// and QuarlinXMLException for an unreadable special-registers file.
void ApplyTo(const Options& options, QuarlinXMLCompilationSettings& settings);

/// Replaces the header placeholders that the options fill, in a P or M file header.
std::string FillHeader(std::string header, const Options& options);

}  // namespace korvane::cli
