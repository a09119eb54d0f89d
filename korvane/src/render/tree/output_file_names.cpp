/*
 * Derives the menu and M file names from another output name and joins file names to the output
 * directory. It works on strings and paths alone and creates nothing on disk.
 */
#include "render/tree/output_file_names.hpp"

#include <algorithm>

namespace korvane {
namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

MenuFileNames DeriveMenuFileNames(const QuarlinXMLCompilationSettings& settings) {
    // The peripheral name wins when both kinds of output are on; the fixed name serves when
    // neither is.
    std::string name = settings.createPER       ? settings.outputQuarlinname
                       : settings.createPandPHs ? settings.outputPFilename
                                                : std::string("menufile.men");
    // Prefix and ending are replaced independently, so "perabc.per" becomes "menabc.men".
    if (startsWith(name, "per")) name.replace(0, 3, "men");
    if (endsWith(name, ".per")) {
        name.replace(name.size() - 3, 3, "men");
    } else if (endsWith(name, ".p")) {
        name.replace(name.size() - 1, 1, "men");
    }
    MenuFileNames names;
    // Dropping two characters turns ".men" into ".m". This must come before the move below, which
    // leaves the name unspecified.
    if (endsWith(name, ".men")) names.m = name.substr(0, name.size() - 2);
    names.menu = std::move(name);
    return names;
}

std::filesystem::path OutputDirectory(std::string_view outputPath) {
    std::string text(outputPath);
    if constexpr (std::filesystem::path::preferred_separator == '/') {
        std::replace(text.begin(), text.end(), '\\', '/');
    }
    return std::filesystem::path(text);
}

std::filesystem::path OutputFilePath(std::string_view outputPath, std::string_view fileName) {
    return OutputDirectory(outputPath) / std::filesystem::path(std::string(fileName));
}

}  // namespace korvane
