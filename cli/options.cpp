/*
 * Binds command-line options to the fields of one Options object, then carries the parsed values
 * into the library's settings and the file header. The Add functions only register: they hand the
 * parser references into Options, so that object must outlive the parsing, and a default captured
 * for the help is the value held at registration. After parsing, ApplyTo() fills the settings and
 * makes the checks on --columns that registration leaves out, and FillHeader() puts the header
 * texts in place of their placeholders.
 */
#include "options.hpp"

#include <charconv>
#include <string>

#include "option_checks.hpp"
#include "text/replace_all.hpp"

namespace korvane::cli {
namespace {

// The column setting that asks for a count computed per register block, so no fixed count
// may take it.
constexpr unsigned kAutomaticColumnsCode = 6;

}  // namespace

// Any text but the first two means the longer one. --value-label lets only its three words
// through, so from the command line this fallback stands for "longer".
tessaly::ValueLabel Options::valueLabelKind() const {
    if (valueLabel == "name") return tessaly::ValueLabel::Name;
    if (valueLabel == "description") return tessaly::ValueLabel::Description;
    return tessaly::ValueLabel::Longer;
}

// ApplyTo() compares these words again and takes anything but hex and bin as decimal, so a format
// added here needs a case there too.
void AddValuesFormatOption(CLI::App& app, Options& o) {
    app.add_option("--values", o.values, "number format of bit-field values")
        ->check(CLI::IsMember({"dec", "hex", "bin"}))
        ->type_name("FORMAT")
        ->capture_default_str()
        ->group(kValueGroup);
}

// Options read only while an SVD file is converted say so: compile takes intermediate XML,
// whose texts were fixed when it was converted.
void AddPatchOption(CLI::App& app, Options& o) {
    // The check is CLI11's own ExistingFile, not the function of that name in option_checks. The
    // library's object is const, so description() returns a changed copy and leaves the shared one
    // as it was.
    app.add_option("--patch", o.patches,
                   "patch file (svdtools YAML) applied to every SVD input before it is read; "
                   "repeatable, applied in order; its _svd is ignored (conversion only)")
        ->check(CLI::ExistingFile.description(""))
        ->type_name("FILE")
        ->group(kInputGroup);
}

// Registers --patch and --values through their own functions. Calling those on the same app as
// well would add an option twice, which CLI11 answers with an exception.
void AddConversionOptions(CLI::App& app, Options& o) {
    AddPatchOption(app, o);
    // The field is an optional that stays unset without the option, which is how
    // CheckOptionValues() knows there is no file to test.
    app.add_option("--schema", o.schemaFile,
                   "SVD schema file to validate with instead of the built-in one (conversion only)")
        ->check(ExistingFile())
        ->type_name("FILE")
        ->group(kInputGroup);
    app.add_option(
           "--special", o.specialFile,
           "special-registers file: registers forced hidden or write-only (conversion only)")
        ->check(ExistingFile())
        ->type_name("FILE")
        ->group(kInputGroup);
    AddValuesFormatOption(app, o);
    app.add_option("--value-label", o.valueLabel,
                   "text that labels a bit-field value: its name, its description or the longer "
                   "of the two (conversion only)")
        ->check(CLI::IsMember({"name", "description", "longer"}))
        ->type_name("LABEL")
        ->capture_default_str()
        ->group(kValueGroup);
    app.add_flag("--upper-case", o.upperCase,
                 "write register, field and value names in upper case (conversion only)")
        ->group(kValueGroup);
}

// AddCompilationOptions() calls this too, so an app takes one of the two functions, not both.
void AddValueRuleOptions(CLI::App& app, Options& o) {
    app.add_flag("--no-states", o.noStates, "do not read value names out of field descriptions")
        ->group(kValueGroup);
    app.add_flag("--empty-values", o.emptyValues, "leave value slots without a name empty")
        ->group(kValueGroup);
    app.add_flag("--numbers-only", o.numbersOnly, "show numbers instead of value names")
        ->group(kValueGroup);
}

void AddCompilationOptions(CLI::App& app, Options& o) {
    app.add_option("--name", o.stem,
                   "stem of the output file names (per<STEM>.per, ...); default: the first "
                   "device's name in lower case")
        ->type_name("STEM")
        ->group(kOutputGroup);
    app.add_option("--ph-dir", o.phDir, "directory below the output directory for the PH files")
        ->type_name("DIR")
        ->capture_default_str()
        ->group(kOutputGroup);
    app.add_flag("--no-per", o.noPer, "do not write the peripheral file and the menu file")
        ->group(kOutputGroup);
    app.add_flag("--no-p", o.noP, "do not write the P file, the M file and the PH files")
        ->group(kOutputGroup);
    AddValueRuleOptions(app, o);
    // Kept as text because it may be a number or "auto". No check is attached here, so a bad value
    // gets through the parser and is refused by ApplyTo().
    app.add_option("--columns", o.columns,
                   "bit fields side by side under a register: 1 to 64 except 6, or auto (a "
                   "count per register block)")
        ->type_name("N|auto")
        ->capture_default_str()
        ->group(kLayoutGroup);
    app.add_option("--memory-class", o.memoryClass, "memory class put before base addresses")
        ->type_name("CLASS")
        ->group(kLayoutGroup);
    app.add_flag("--repeat", o.repeat, "write repeated structures once with repeat commands")
        ->group(kLayoutGroup);
    app.add_flag("--open-trees", o.openTrees, "write trees that may open as opened trees")
        ->group(kLayoutGroup);
    app.add_flag("--simple-menu", o.simpleMenu,
                 "one plain menu item per top-level peripheral group")
        ->group(kLayoutGroup);
    app.add_flag("--sort-top", o.sortTop, "sort the top level of the tree by name")
        ->group(kLayoutGroup);
    app.add_flag("--no-sort-fields", o.noSortFields, "keep bit fields in document order")
        ->group(kLayoutGroup);
    app.add_flag("--ascending-fields", o.ascendingFields, "sort bit fields lowest bit first")
        ->group(kLayoutGroup);
    app.add_flag("--secure-menu", o.secureMenu, "give menu items the /Secure option")
        ->group(kLayoutGroup);
    // Each row ties a flag to its field in the options and to the end of its help text. The
    // pointers lead into o, not into this local table, so the parser's references stay valid after
    // the function returns.
    const std::pair<const char*, std::pair<std::optional<std::string>*, const char*>> headers[] = {
        {"--title", {&o.title, "title"}},
        {"--author", {&o.author, "author"}},
        {"--manufacturer", {&o.manufacturer, "manufacturer (default: the SVD file's vendor)"}},
        {"--doc", {&o.doc, "source document"}},
        {"--core", {&o.core, "cores"}},
        {"--chip", {&o.chip, "chips (default: the device names)"}},
    };
    for (const auto& [flag, target] : headers) {
        app.add_option(flag, *target.first,
                       std::string("header of the P and M files: ") + target.second)
            ->type_name("TEXT")
            ->group(kHeaderGroup);
    }
}

void AddLoggingOptions(CLI::App& app, Options& o, bool json) {
    app.add_flag("-q,--quiet", o.quiet, "print no warnings")->group(kLoggingGroup);
    app.add_flag("-v,--verbose", o.verbose,
                 "print progress lines too, and every warning of a flood")
        ->group(kLoggingGroup);
    // The path is only stored here; CheckLogPlace() tests it against the inputs.
    app.add_option("--log", o.logFile,
                   "write every message line of the run to FILE (not an input of the run)")
        ->type_name("FILE")
        ->group(kLoggingGroup);
    app.add_flag("--strict", o.strict,
                 "exit with status 1 when there is any warning; no file is replaced then")
        ->group(kLoggingGroup);
    app.add_option("--max-warnings", o.maxWarnings,
                   "exit with status 1 when there are more than N warnings; no file is replaced "
                   "then")
        ->type_name("N")
        ->group(kLoggingGroup);
    // With json false the flag is not registered at all, so --json is unknown to that app and
    // o.json keeps its value.
    if (json) {
        app.add_flag("--json", o.json,
                     "print a JSON summary on standard output: files written, diagnostics with "
                     "file, line and column, failures, timings")
            ->group(kLoggingGroup);
    }
}

void AddSarifOption(CLI::App& app, Options& o) {
    app.add_option("--sarif", o.sarifFile,
                   "write the diagnostics as a SARIF 2.1.0 log to FILE, for code-scanning "
                   "services and editors")
        ->type_name("FILE")
        ->group(kLoggingGroup);
}

// Needs parsed options. A bad --columns value throws when the fields before it are already set, so
// the settings are only half filled after an exception.
void ApplyTo(const Options& o, QuarlinXMLCompilationSettings& s) {
    using Format = QuarlinXMLCompilationSettings::BitFieldValuesFormat;
    s.outputPath = o.outputDir;
    s.outputPhDirectory = o.phDir;
    // The options say what to leave out and the settings what to create, so the "no" flags are
    // inverted here and further down.
    s.createPER = !o.noPer;
    s.createPandPHs = !o.noP;
    s.memoryClass = o.memoryClass;
    s.bitfieldValuesFormat = o.values == "hex"   ? Format::Hexadecimal
                             : o.values == "bin" ? Format::Binary
                                                 : Format::Decimal;
    if (o.columns == "auto") {
        s.setColumnsCountInRow(kAutomaticColumnsCode);
    } else {
        unsigned n = 0;
        const auto* end = o.columns.data() + o.columns.size();
        // from_chars() reads digits only, with no sign or leading blank, and stops at the first
        // other character: "12x" gives 12 with ptr short of end. A number too large for unsigned
        // sets ec and leaves n at 0.
        const auto [ptr, ec] = std::from_chars(o.columns.data(), end, n);
        // Tested ahead of the general check because 6 lies within 1 to 64 and would pass it. "06"
        // also reads as 6 and is refused, while "6x" fails the ptr test and gets the general
        // message.
        if (n == kAutomaticColumnsCode && ec == std::errc() && ptr == end) {
            throw CLI::ValidationError(
                "--columns",
                "6 is refused: the settings take 6 to mean the count that is "
                "computed per register block; give 'auto' for that, or 1 to 5 or 7 "
                "to 64 for a fixed count");
        }
        // "1" and "64" pass; "0", "65", an empty text and "12x" are refused.
        if (ec != std::errc() || ptr != end || n == 0 || n > 64) {
            throw CLI::ValidationError("--columns", "expects 1 to 64 (except " +
                                                        std::to_string(kAutomaticColumnsCode) +
                                                        ") or auto, not '" + o.columns + "'");
        }
        s.setColumnsCountInRow(n);
    }
    s.useRepeatCommands = o.repeat;
    s.openNestedTrees = o.openTrees;
    s.simpleMenu = o.simpleMenu;
    s.sortTopModules = o.sortTop;
    // The two sort settings are independent: --no-sort-fields together with --ascending-fields
    // sets both to false.
    s.sortFields = !o.noSortFields;
    s.sortModeDescending = !o.ascendingFields;
    s.addSecureToMen = o.secureMenu;
    s.extractStatesFromDescriptions = !o.noStates;
    s.leaveEmptyValuesInteadOfDefaultInBitFields = o.emptyValues;
    s.DontUseFieldsValuesName = o.numbersOnly;
    // CheckOptionValues() reads the same file into a probe and reports a failure as an option
    // error. Here a QuarlinXMLException is not converted and goes to the caller.
    if (o.specialFile) {
        s.Special_deserialize(*o.specialFile);
    }
}

// The header is taken by value, so the caller's text stays as it was and the filled copy is
// returned.
std::string FillHeader(std::string header, const Options& o) {
    const std::pair<const char*, const std::optional<std::string>*> fills[] = {
        {"<title>", &o.title}, {"<author>", &o.author}, {"<manufacturer>", &o.manufacturer},
        {"<doc>", &o.doc},     {"<cores>", &o.core},    {"<chips>", &o.chip}};
    for (const auto& [placeholder, value] : fills) {
        // The test is whether the option was given, not whether it holds text: an empty --title
        // still replaces <title>, while an option left out keeps its placeholder.
        if (*value) ReplaceAll(header, placeholder, **value);
    }
    return header;
}

}  // namespace korvane::cli
