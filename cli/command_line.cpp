#include "command_line.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <ostream>

#include "check.hpp"
#include "korvane/version.hpp"

namespace korvane::cli {
namespace {

void addVerbosity(CLI::App& app, Options& o) {
    app.add_flag("-q,--quiet", o.quiet, "print no warnings");
    app.add_flag("-v,--verbose", o.verbose, "print progress lines too");
}

}  // namespace

std::optional<int> ParseCommandLine(const std::vector<std::string>& args, Command& command,
                                    std::ostream& out, std::ostream& err) {
    CLI::App app{"korvane: turns CMSIS-SVD register descriptions into debugger peripheral files",
                 "korvane"};
    app.set_version_flag("--version", std::string("korvane ") + korvane::version());
    app.require_subcommand(0, 1);
    Options& o = command.options;
    auto& inputs = command.inputs;
    addVerbosity(app, o);

    auto* build =
        app.add_subcommand("build", "convert SVD files and compile them (several: one family)");
    build->add_option("svd", inputs, "CMSIS-SVD files; the first names the family")->required();
    build->add_option("-o,--output", o.outputDir, "output directory")->capture_default_str();
    AddConversionOptions(*build, o);
    AddCompilationOptions(*build, o);
    addVerbosity(*build, o);

    auto* convert = app.add_subcommand("convert", "write the intermediate XML of an SVD file");
    convert->add_option("svd", inputs, "CMSIS-SVD file")->required()->expected(1);
    convert->add_option("-o,--output", o.outputDir, "output directory")->required();
    AddConversionOptions(*convert, o);
    addVerbosity(*convert, o);

    auto* compile =
        app.add_subcommand("compile", "compile intermediate XML directories (several: one family)");
    compile->add_option("dir", inputs, "directories written by convert")->required();
    compile->add_option("-o,--output", o.outputDir, "output directory")->capture_default_str();
    compile->add_option("--device", o.devices,
                        "device name instead of the Top document's Name (once per directory)");
    AddValuesFormatOption(*compile, o);
    AddCompilationOptions(*compile, o);
    addVerbosity(*compile, o);

    auto* batch =
        app.add_subcommand("batch", "build every *.svd file below a directory on its own");
    batch->add_option("dir", inputs, "directory to search")->required()->expected(1);
    batch->add_option("-o,--output", o.outputDir, "output directory")->required();
    batch->add_option("-j,--jobs", o.jobs, "files built in parallel (default: all cores)");
    AddConversionOptions(*batch, o);
    AddCompilationOptions(*batch, o);
    addVerbosity(*batch, o);

    auto* checkCommand = app.add_subcommand(
        "check", "find the faults of SVD files that the conversion would carry into the view");
    checkCommand->add_option("svd", inputs, "CMSIS-SVD files")->required();
    checkCommand->add_flag("--json", o.json, "print one JSON document instead of lines");
    checkCommand->add_flag("--strict", o.strict, "fail on warnings too");
    checkCommand->add_option("--rule", o.ruleSettings, "ID=off|warning|error: a rule's severity");
    checkCommand
        ->add_option("--schema", o.schemaFile,
                     "SVD schema file to validate with instead of the built-in one")
        ->check(CLI::ExistingFile);
    checkCommand
        ->add_option("--special", o.specialFile, "special-registers file (forced register access)")
        ->check(CLI::ExistingFile);

    std::vector<std::string> argv(args.begin() + (args.empty() ? 0 : 1), args.end());
    std::reverse(argv.begin(), argv.end());
    try {
        app.parse(argv);
        if (o.quiet && o.verbose) throw CLI::ValidationError("-q and -v exclude each other");
        if (!o.devices.empty() && o.devices.size() != inputs.size()) {
            throw CLI::ValidationError("--device", "give one --device per directory, in order");
        }
        // Refuse bad option values before any work starts.
        QuarlinXMLCompilationSettings check;
        Options probe = o;
        probe.specialFile.reset();
        ApplyTo(probe, check);
        ParseRuleSettings(o.ruleSettings);
    } catch (const CLI::ParseError& e) {
        return app.exit(e, out, err) == 0 ? 0 : 2;
    }
    for (auto* sub : {build, convert, compile, batch, checkCommand}) {
        if (sub->parsed()) command.name = sub->get_name();
    }
    if (command.name.empty()) {
        out << app.help();
        return 0;
    }
    return std::nullopt;
}

}  // namespace korvane::cli
