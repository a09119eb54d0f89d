/*
 * Refuses option values and input paths by text rules and by what the filesystem says of them.
 * ExistingFile() works inside the parser on a single value, while CheckOptionValues() takes the
 * filled Options and throws at the first rule broken, with the text checks ahead of those that
 * touch files. The options themselves are not changed, and the settings filled from the special
 * file are thrown away.
 */
#include "option_checks.hpp"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <system_error>
#include <utility>

#include "korvane/exception.hpp"
#include "korvane/settings.hpp"

namespace korvane::cli {
namespace {

namespace fs = std::filesystem;

// Both separators count: a library host may give Windows paths, which are read that way.
bool holdsParentStep(const std::string& path) {
    // Compares whole steps between separators, so "ph/../x" is caught at its second step while
    // "ph/..x" passes.
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find_first_of("/\\", start);
        if (path.compare(start, end == std::string::npos ? std::string::npos : end - start, "..") ==
            0) {
            return true;
        }
        if (end == std::string::npos) return false;
        start = end + 1;
    }
}

bool isAbsolute(const std::string& path) {
    // The drive test looks at the second character alone, so "C:ph" counts as absolute just as
    // "C:/ph" does.
    return fs::path(path).is_absolute() || path.rfind('/', 0) == 0 || path.rfind('\\', 0) == 0 ||
           (path.size() >= 2 && path[1] == ':');
}

void requireRegularFile(const std::string& option, const std::string& path) {
    std::error_code error;
    // status() follows links, so a link is judged by its target. A status that cannot be read does
    // not count as existing and passes.
    const fs::file_status status = fs::status(path, error);
    // A missing input or a folder is the run's own error; a FIFO or device would block it or
    // never end.
    if (fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status)) {
        throw CLI::ValidationError(option, "'" + path + "' is not a regular file");
    }
}

}  // namespace

CLI::Validator ExistingFile() {
    return CLI::Validator(
        [](std::string& path) -> std::string {
            std::error_code error;
            const fs::file_status status = fs::status(path, error);
            // A returned text is the parser's error message; an empty one accepts the value.
            if (fs::is_directory(status)) return "'" + path + "' is a directory, not a file";
            if (!fs::exists(status)) return "'" + path + "': no such file";
            return "";
        },
        "");
}

void CheckOptionValues(const Options& o, const std::vector<std::string>& inputs, bool svdInputs) {
    // An unset shell variable gives "", which would put the PH files' includes at the root.
    if (o.phDir.empty()) {
        throw CLI::ValidationError("--ph-dir",
                                   "must name a folder: give '.' for the output folder");
    }
    if (isAbsolute(o.phDir) || holdsParentStep(o.phDir)) {
        throw CLI::ValidationError(
            "--ph-dir", "must name a folder inside the output folder: not absolute, no '..'");
    }
    // Two dots are refused anywhere in the name: "a..b" fails here, though --ph-dir would take it.
    if (o.stem && (o.stem->find_first_of("/\\") != std::string::npos ||
                   o.stem->find("..") != std::string::npos)) {
        throw CLI::ValidationError("--name", "must be a plain name: no '/', '\\' or '..'");
    }
    // A line break would put text outside the header's comment lines.
    const std::pair<const char*, const std::optional<std::string>*> oneLine[] = {
        {"--title", &o.title}, {"--author", &o.author}, {"--manufacturer", &o.manufacturer},
        {"--doc", &o.doc},     {"--core", &o.core},     {"--chip", &o.chip}};
    for (const auto& [option, text] : oneLine) {
        // An option that was not given has no text to test and passes.
        if (*text && (*text)->find_first_of("\r\n") != std::string::npos) {
            throw CLI::ValidationError(option, "must be one line");
        }
    }
    if (o.memoryClass.find_first_of("\r\n") != std::string::npos) {
        throw CLI::ValidationError("--memory-class", "must be one line");
    }
    if (o.schemaFile) requireRegularFile("--schema", *o.schemaFile);
    for (const std::string& patch : o.patches) requireRegularFile("--patch", patch);
    if (svdInputs) {
        for (const std::string& input : inputs) requireRegularFile("svd", input);
    }
    if (o.specialFile) {
        // Reading into throwaway settings shows early whether the file can be read; ApplyTo()
        // reads it again into the real ones. Only QuarlinXMLException becomes an option error, and
        // other exceptions pass through.
        QuarlinXMLCompilationSettings probe;
        try {
            probe.Special_deserialize(*o.specialFile);
        } catch (const QuarlinXMLException& e) {
            throw CLI::ValidationError("--special", e.Message);
        }
    }
}

}  // namespace korvane::cli
