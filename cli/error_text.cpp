/*
 * Rewrites library and file-system failures as plain messages that name the path first.
 */
#include "error_text.hpp"

#include <algorithm>
#include <cctype>

#include "diagnostic_text.hpp"

namespace korvane::cli {

std::string PlainErrorText(std::string text, const std::string& file) {
    while (text.starts_with("ERROR: ")) text.erase(0, 7);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
    // Some library texts close a quote that they never opened.
    if (!text.empty() && text.back() == '"' && std::count(text.begin(), text.end(), '"') % 2 == 1) {
        // Only an odd number of quotes marks the last one as unmatched; a text ending in a
        // properly quoted name keeps it.
        text.pop_back();
    }
    return NamedLine(file, text);
}

std::string FileSystemErrorText(const std::filesystem::filesystem_error& error) {
    std::string what = error.what();
    // The standard library's form is "filesystem error: WHAT: WHY [PATH1] [PATH2]".
    if (what.starts_with("filesystem error: ")) what.erase(0, 18);
    // The second path is tried first because it stands last: from "WHY [a] [b]" the end "[b]" must
    // go before "[a]" can match.
    for (const auto* path : {&error.path2(), &error.path1()}) {
        const std::string tail = " [" + path->string() + "]";
        if (!path->empty() && what.ends_with(tail)) what.erase(what.size() - tail.size());
    }
    std::string paths = error.path1().string();
    if (!error.path2().empty()) paths += ", " + error.path2().string();
    if (paths.empty()) return what;
    // The text now follows a path and a colon, so its capital is lowered.
    if (!what.empty())
        what[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(what[0])));
    return paths + ": " + what;
}

}  // namespace korvane::cli
