/*
 * Turns diagnostics and log lines into the text that users read, and into keys that group similar
 * lines. The terminal line is composed from the severity word and the trimmed message, while log
 * lines are trimmed and given their source separately.
 */
#include "diagnostic_text.hpp"

#include <cctype>

namespace korvane::cli {

const char* SeverityName(DiagnosticKind kind) {
    switch (kind) {
        case DiagnosticKind::Error:
            return "error";
        case DiagnosticKind::Warning:
            return "warning";
        case DiagnosticKind::Note:
            return "note";
        case DiagnosticKind::Progress:
            break;
    }
    // Stands after the switch so that a value outside the enumeration also gets a word.
    return "progress";
}

std::string DiagnosticMessage(const Diagnostic& record) {
    std::string text = record.text;
    // The libraries' texts may end in blanks or begin with a tab; the message shows neither.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    const auto first = text.find_first_not_of(" \t");
    // A text of blanks only is already empty here, and erasing 0 characters is valid.
    text.erase(0, first == std::string::npos ? text.size() : first);
    return text;
}

std::string TerminalLine(const Diagnostic& record, const std::string& source) {
    std::string line = !record.file.empty() ? record.file : !source.empty() ? source : "korvane";
    if (record.line != 0) {
        line += ":" + std::to_string(record.line) + ":" +
                std::to_string(record.column != 0 ? record.column : 1);
    }
    line += std::string(": ") + SeverityName(record.kind) + ": " + DiagnosticMessage(record);
    if (!record.rule.empty()) line += " [" + record.rule + "]";
    return line;
}

std::string NamedLine(const std::string& source, std::string line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
    // The source may stand anywhere in the line, not just at its start.
    if (source.empty() || line.find(source) != std::string::npos) return line;
    const auto first = line.find_first_not_of(" \t");
    return source + ": " + (first == std::string::npos ? line : line.substr(first));
}

std::string FloodKey(const std::string& line) {
    std::string key;
    const std::size_t end = line.find(". Expected is ");
    const std::size_t stop = end == std::string::npos ? line.size() : end;
    for (std::size_t i = 0; i < stop; ++i) {
        if (std::isdigit(static_cast<unsigned char>(line[i])) != 0) {
            if (key.empty() || key.back() != '#') key += '#';
        } else {
            key += line[i];
        }
    }
    return key;
}

}  // namespace korvane::cli
