/*
 * Compares the log's path with the paths a run reads and throws when they meet. resolved() follows
 * links to the real file, while entryOf() follows them only in the folder and keeps the last name.
 * CheckLogPlace() reduces the log to its entry once, tests it by the rules shared by all commands,
 * then by those of the command given; the first match ends in refuse().
 */
#include "log_place_check.hpp"

#include <CLI/CLI.hpp>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "intermediate_dir.hpp"

namespace korvane::cli {
namespace {

namespace fs = std::filesystem;

// Filesystem errors end in a less resolved path, not in an exception; trailing parts that do not
// exist yet are kept.
fs::path resolved(const fs::path& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    const fs::path real = fs::weakly_canonical(error ? path : absolute, error);
    return (error ? absolute : real).lexically_normal();
}

// The directory entry that a path names: its folder resolved, its own name kept, since the log
// replaces that entry (a link standing there included) rather than writing through it.
fs::path entryOf(const fs::path& path) {
    const fs::path name = path.filename();
    // A bare name such as run.log has no parent path, so "." stands in for its folder.
    return (resolved(path.parent_path().empty() ? "." : path.parent_path()) / name)
        .lexically_normal();
}

// Whether writing the entry `log` replaces what reading `input` reads: its own entry, or the
// file it leads to.
bool replaces(const fs::path& log, const std::string& input) {
    return log == entryOf(input) || log == resolved(input);
}

bool isBelow(const fs::path& path, const fs::path& folder) {
    // With folder /a/b, /a/b/c/x.svd gives c/x.svd and counts as below; /a/x.svd gives ../x.svd
    // and does not.
    const fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

[[noreturn]] void refuse(const std::string& log, const std::string& why) {
    throw CLI::ValidationError("--log", "'" + log + "' " + why + ": the log would replace it");
}

}  // namespace

void CheckLogPlace(const Options& o, const std::vector<std::string>& inputs,
                   const std::string& command) {
    if (!o.logFile) return;
    const std::string& given = *o.logFile;
    const fs::path log = entryOf(given);
    if (log.filename().string().starts_with(".korvane")) {
        refuse(given, "is named as korvane's own files (.korvane..., such as a build's lock)");
    }
    for (const auto* file : {&o.schemaFile, &o.specialFile}) {
        if (*file && replaces(log, **file)) refuse(given, "is an input of this run");
    }
    if (command == "compile") {
        const std::string name = log.filename().string();
        for (const std::string& dir : inputs) {
            // Only documents directly in a compiled folder count; a log in a subfolder of it
            // passes.
            if (log.parent_path() == resolved(dir) &&
                (name == "top.xml" || IsModuleDocumentName(name))) {
                refuse(given, "is a document of the folder this run compiles");
            }
        }
    } else if (command == "batch") {
        const fs::path extension = log.extension();
        std::string lower = extension.string();
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // A batch run must come with at least one input, since front() is read here.
        if (lower == ".svd" && isBelow(log, resolved(inputs.front()))) {
            refuse(given, "is an SVD file below the folder this run builds");
        }
    } else {
        for (const std::string& input : inputs) {
            if (replaces(log, input)) refuse(given, "is an input of this run");
        }
    }
}

}  // namespace korvane::cli
