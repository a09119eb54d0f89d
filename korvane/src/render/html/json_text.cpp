/*
 * Turns UTF-8 text into a JSON string literal in one pass over the bytes. Bytes from 0x80 up are
 * checked, decoded and escaped, while ASCII is copied or escaped by a switch. Output is only
 * appended, so a larger document can grow in one string.
 */
#include "render/html/json_text.hpp"

#include "text/utf8_text.hpp"

namespace korvane {
namespace {

// Writes four digits, highest first, so `code` must fit 16 bits; larger values are split
// beforehand.
void AppendEscape(std::string& out, unsigned code) {
    static const char kDigits[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(code >> shift) & 0xF];
}

// Expects a well-formed sequence of 2 to 4 bytes: 0xC3 0xA9 gives (3 << 6) | 0x29 = 0xE9.
unsigned Decode(std::string_view text, std::size_t at, std::size_t length) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
    switch (length) {
        case 2:
            return ((byte(0) & 0x1Fu) << 6) | (byte(1) & 0x3Fu);
        case 3:
            return ((byte(0) & 0x0Fu) << 12) | ((byte(1) & 0x3Fu) << 6) | (byte(2) & 0x3Fu);
        default:
            return ((byte(0) & 0x07u) << 18) | ((byte(1) & 0x3Fu) << 12) |
                   ((byte(2) & 0x3Fu) << 6) | (byte(3) & 0x3Fu);
    }
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c >= 0x80) {
            const std::size_t length = Utf8WellFormedLength(text, at);
            if (length == 0) {
                AppendEscape(out, 0xFFFD);
                // Skips a single byte, so a valid character right after it is still read.
                ++at;
                continue;
            }
            const unsigned code = Decode(text, at, length);
            if (code >= 0x10000) {
                // Makes a surrogate pair: 0x1F600 leaves 0xF600, giving 0xD83D and 0xDE00.
                AppendEscape(out, 0xD800 + ((code - 0x10000) >> 10));
                AppendEscape(out, 0xDC00 + ((code - 0x10000) & 0x3FF));
            } else {
                AppendEscape(out, code);
            }
            at += length;
            continue;
        }
        ++at;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '<':
            case '>':
            case '&':
                AppendEscape(out, c);
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    AppendEscape(out, c);
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

}  // namespace korvane
