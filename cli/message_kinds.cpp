/*
 * Classifies and reshapes message lines by their wording alone. The functions share no state, so
 * threads may call them freely, but a change in a line's wording can change its kind, its flood
 * key or whether a position is found in it.
 */
#include "message_kinds.hpp"

#include <cctype>

namespace korvane::cli {
namespace {

// `at` may equal the length of the text, but beyond it compare throws std::out_of_range.
bool startsWith(const std::string& text, std::size_t at, const char* prefix) {
    return text.compare(at, std::char_traits<char>::length(prefix), prefix) == 0;
}

// Reads the decimal number at `at`, moving `at` past it.
std::optional<int> readNumber(const std::string& text, std::size_t& at) {
    const std::size_t start = at;
    long long value = 0;
    // Nine digits at most keep the value within int. A tenth stays unread, and PositionOf then
    // refuses the line because its separator does not follow.
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0 &&
           at - start < 9) {
        value = value * 10 + (text[at] - '0');
        ++at;
    }
    if (at == start) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace

MessageKind KindOf(const std::string& line) {
    // The libraries' progress lines all open with one of these words.
    for (const char* progress : {"Loading top architecture ", "Loading module ",
                                 "Validating modules...", "Creating output quarlin "}) {
        if (startsWith(line, 0, progress)) return MessageKind::Progress;
    }
    // "Warrning" is how one library line spells it.
    const auto first = line.find_first_not_of(" \t");
    if (first != std::string::npos &&
        (startsWith(line, first, "Warn") || startsWith(line, first, "warn") ||
         startsWith(line, first, "Warrn"))) {
        return MessageKind::Warning;
    }
    // Unknown wording falls through to here, so that it is shown rather than hidden.
    return MessageKind::Problem;
}

std::string NamedLine(const std::string& source, std::string line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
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
            // A whole run of digits becomes one mark, so "Warning (7, 130)" and "Warning (12, 5)"
            // both give "Warning (#, #)".
            if (key.empty() || key.back() != '#') key += '#';
        } else {
            key += line[i];
        }
    }
    return key;
}

std::optional<WarningPosition> PositionOf(const std::string& line) {
    static constexpr const char* kFrame = "Warning (";
    // Searched for anywhere in the line, because NamedLine may have put the file name in front.
    const std::size_t open = line.find(kFrame);
    if (open == std::string::npos) return std::nullopt;
    std::size_t at = open + std::char_traits<char>::length(kFrame);
    const auto row = readNumber(line, at);
    if (!row || !startsWith(line, at, ", ")) return std::nullopt;
    at += 2;
    const auto column = readNumber(line, at);
    if (!column || !startsWith(line, at, ") in ")) return std::nullopt;
    return WarningPosition{*row, *column};
}

}  // namespace korvane::cli
