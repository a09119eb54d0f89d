#include "run.hpp"

#include <ostream>

#include <CLI/CLI.hpp>

namespace korvane::cli {

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App app{"korvane: turns CMSIS-SVD register descriptions into debugger peripheral files",
                 "korvane"};
    app.set_version_flag("--version", std::string("korvane ") + KORVANE_VERSION);
    app.require_subcommand(0, 1);

    std::vector<std::string> argv(args.begin() + (args.empty() ? 0 : 1), args.end());
    std::reverse(argv.begin(), argv.end());
    try {
        app.parse(argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e, out, err) == 0 ? 0 : 2;
    }
    if (app.get_subcommands().empty()) {
        out << app.help();
    }
    return 0;
}

}  // namespace korvane::cli
