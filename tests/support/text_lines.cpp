/*
 * Splits text into lines and strips their edges, so that comparisons need not depend on
 * indentation or CRLF endings.
 */
#include "support/text_lines.hpp"

#include <sstream>

namespace korvane::test {

std::string TrimLine(const std::string& line) {
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    const std::size_t last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    // compare clamps the count to the length of `text`, so a text shorter than the prefix compares
    // unequal.
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::vector<std::string> TrimmedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final newline adds no extra line, but blank lines inside the text stay as empty strings.
    for (std::string line; std::getline(in, line);) lines.push_back(TrimLine(line));
    return lines;
}

}  // namespace korvane::test
