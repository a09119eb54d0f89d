#include "options.hpp"

#include <charconv>

namespace korvane::cli {
namespace {

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

int Options::valueLabelMode() const {
    if (valueLabel == "name") return static_cast<int>(ValueLabel::Name);
    if (valueLabel == "description") return static_cast<int>(ValueLabel::Description);
    return static_cast<int>(ValueLabel::Longer);
}

void AddValuesFormatOption(CLI::App& app, Options& o) {
    app.add_option("--values", o.values, "number format of bit-field values")
        ->check(CLI::IsMember({"dec", "hex", "bin"}))
        ->capture_default_str();
}

void AddConversionOptions(CLI::App& app, Options& o) {
    app.add_option("--schema", o.schemaFile,
                   "SVD schema file to validate with instead of the built-in one")
        ->check(CLI::ExistingFile);
    app.add_option("--special", o.specialFile, "special-registers file (forced register access)")
        ->check(CLI::ExistingFile);
    AddValuesFormatOption(app, o);
    app.add_option("--value-label", o.valueLabel, "text that labels a bit-field value")
        ->check(CLI::IsMember({"name", "description", "longer"}))
        ->capture_default_str();
    app.add_flag("--upper-case", o.upperCase,
                 "write register, field and value names in upper case");
    app.add_option("--log", o.logFile, "write the conversion log next to this path (svdlog.log)");
}

void AddCompilationOptions(CLI::App& app, Options& o) {
    app.add_option("--name", o.stem, "stem of the output file names (per<STEM>.per, ...)");
    app.add_option("--ph-dir", o.phDir, "directory below the output directory for the PH files")
        ->capture_default_str();
    app.add_flag("--no-per", o.noPer, "do not write the peripheral file and the menu file");
    app.add_flag("--no-p", o.noP, "do not write the P file, the M file and the PH files");
    app.add_option("--memory-class", o.memoryClass, "memory class put before base addresses");
    app.add_option("--columns", o.columns,
                   "bit fields side by side under a register: 1-5, 7 or more, or auto")
        ->capture_default_str();
    app.add_flag("--repeat", o.repeat, "write repeated structures once with repeat commands");
    app.add_flag("--open-trees", o.openTrees, "write trees that may open as opened trees");
    app.add_flag("--simple-menu", o.simpleMenu,
                 "one plain menu item per top-level peripheral group");
    app.add_flag("--sort-top", o.sortTop, "sort the top level of the tree by name");
    app.add_flag("--no-sort-fields", o.noSortFields, "keep bit fields in document order");
    app.add_flag("--ascending-fields", o.ascendingFields, "sort bit fields lowest bit first");
    app.add_flag("--secure-menu", o.secureMenu, "give menu items the /Secure option");
    app.add_flag("--no-states", o.noStates, "do not read value names out of field descriptions");
    app.add_flag("--empty-values", o.emptyValues, "leave value slots without a name empty");
    app.add_flag("--numbers-only", o.numbersOnly, "show numbers instead of value names");
    app.add_option("--title", o.title, "header: title");
    app.add_option("--author", o.author, "header: author");
    app.add_option("--manufacturer", o.manufacturer, "header: manufacturer");
    app.add_option("--doc", o.doc, "header: source document");
    app.add_option("--core", o.core, "header: cores");
    app.add_option("--chip", o.chip, "header: chips");
}

void ApplyTo(const Options& o, QuarlinXMLCompilationSettings& s) {
    using Format = QuarlinXMLCompilationSettings::BitFieldValuesFormat;
    s.outputPath = o.outputDir;
    s.outputPhDirectory = o.phDir;
    s.createPER = !o.noPer;
    s.createPandPHs = !o.noP;
    s.memoryClass = o.memoryClass;
    s.bitfieldValuesFormat = o.values == "hex"   ? Format::Hexadecimal
                             : o.values == "bin" ? Format::Binary
                                                 : Format::Decimal;
    if (o.columns == "auto") {
        s.setColumnsCountInRow(6);  // the settings' own code for "compute per register block"
    } else {
        unsigned n = 0;
        const auto* end = o.columns.data() + o.columns.size();
        const auto [ptr, ec] = std::from_chars(o.columns.data(), end, n);
        if (ec != std::errc() || ptr != end || n == 0 || n == 6 || n > 64) {
            throw CLI::ValidationError(
                "--columns", "expects 1 to 64 (except 6) or auto, not '" + o.columns + "'");
        }
        s.setColumnsCountInRow(n);
    }
    s.useRepeatCommands = o.repeat;
    s.openNestedTrees = o.openTrees;
    s.simpleMenu = o.simpleMenu;
    s.sortTopModules = o.sortTop;
    s.sortFields = !o.noSortFields;
    s.sortModeDescending = !o.ascendingFields;
    s.addSecureToMen = o.secureMenu;
    s.extractStatesFromDescriptions = !o.noStates;
    s.leaveEmptyValuesInteadOfDefaultInBitFields = o.emptyValues;
    s.DontUseFieldsValuesName = o.numbersOnly;
    if (o.specialFile) {
        s.Special_deserialize(*o.specialFile);
    }
}

std::string FillHeader(std::string header, const Options& o) {
    const std::pair<const char*, const std::optional<std::string>*> fills[] = {
        {"<title>", &o.title}, {"<author>", &o.author}, {"<manufacturer>", &o.manufacturer},
        {"<doc>", &o.doc},     {"<cores>", &o.core},    {"<chips>", &o.chip}};
    for (const auto& [placeholder, value] : fills) {
        if (*value) replaceAll(header, placeholder, **value);
    }
    return header;
}

}  // namespace korvane::cli
