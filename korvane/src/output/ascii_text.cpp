/*
 * Turns UTF-8 names into 7-bit text for a single output line: blanks are settled first, then other
 * characters, then double quotes.
 */
#include "output/ascii_text.hpp"

#include "settings/utf8_text.hpp"

namespace korvane {

std::string ToAscii7(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char c = utf8[pos];
        if (static_cast<unsigned char>(c) < 0x80) {
            out.push_back(c);
            ++pos;
        } else {
            out.push_back('?');
            // Advances past the whole sequence, so a three-byte character followed by "5" gives
            // "?5". The loop ends only because the length is at least 1.
            pos += Utf8SequenceLength(utf8, pos);
        }
    }
    return out;
}

std::string ToLineText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\t') {
            out.append(4, ' ');
        } else if (c == '\n' || c == '\r') {
            // "\r\n" therefore becomes two blanks.
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string ToQuotedLineText(std::string_view utf8) {
    std::string out = ToAscii7(ToLineText(utf8));
    for (char& c : out) {
        if (c == '"') c = ' ';
    }
    return out;
}

}  // namespace korvane
