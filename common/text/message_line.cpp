/*
 * Folds a text with line breaks into one line in a single pass, copying other characters as they
 * come.
 */
#include "text/message_line.hpp"

namespace korvane {

std::string MessageLine(std::string text) {
    if (text.find_first_of("\r\n") == std::string::npos) return text;
    auto isBreak = [](char c) { return c == '\r' || c == '\n'; };
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    std::string line;
    line.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        if (!isBreak(text[at])) {
            line += text[at++];
            continue;
        }
        // The run of breaks and blanks around this break, blanks before it included.
        while (!line.empty() && isBlank(line.back())) line.pop_back();
        while (at < text.size() && (isBreak(text[at]) || isBlank(text[at]))) ++at;
        // Skipped while the line is empty or the text is used up, so "\na \r\n b\n" gives "a b"
        // without outer blanks.
        if (!line.empty() && at < text.size()) line += ' ';
    }
    return line;
}

}  // namespace korvane
