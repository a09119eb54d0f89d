/*
 * Rewrites UTF-8 text for output as 7-bit ASCII, as one line without tabs or breaks, or as both
 * with double quotes blanked. ToAscii7 and AppendLineText scan first and copy a text whole when
 * the scan shows nothing to replace. Otherwise they go through it again and substitute piece by
 * piece.
 */
#include "text/ascii_text.hpp"

#include <algorithm>

#include "text/utf8_text.hpp"

namespace korvane {

bool IsAscii(std::string_view text) {
    // A branch-free pass per block lets the compiler take many bytes per step.
    constexpr std::size_t kBlock = 256;
    for (std::size_t at = 0; at < text.size(); at += kBlock) {
        const std::size_t end = std::min(text.size(), at + kBlock);
        unsigned char high = 0;
        // OR keeps bit 7 once a byte has it, so 0xC3 at index 300 shows up after the second block.
        for (std::size_t i = at; i < end; ++i) high |= static_cast<unsigned char>(text[i]);
        if (high >= 0x80) return false;
    }
    return true;
}

void AppendAscii7(std::string& out, std::string_view utf8, std::size_t tabWidth) {
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char c = utf8[pos];
        if (static_cast<unsigned char>(c) >= 0x80) {
            out.push_back('?');
            pos += Utf8SequenceLength(utf8, pos);
            continue;
        }
        if (c == '\t' && tabWidth > 0) {
            out.append(tabWidth, ' ');
        } else {
            out.push_back(c);
        }
        ++pos;
    }
}

std::string ToAscii7(std::string_view utf8) {
    if (IsAscii(utf8)) return std::string(utf8);
    std::string out;
    // Enough for the whole result, since a sequence of one to four bytes shrinks to one "?".
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char c = utf8[pos];
        if (static_cast<unsigned char>(c) < 0x80) {
            out.push_back(c);
            ++pos;
        } else {
            out.push_back('?');
            pos += Utf8SequenceLength(utf8, pos);
        }
    }
    return out;
}

bool IsLineTextAsItIs(std::string_view text) {
    // Tabs and line breaks are rare: one branch-free pass finds the lowest byte.
    unsigned char lowest = 0xFF;
    for (const char c : text) lowest = std::min(lowest, static_cast<unsigned char>(c));
    // Empty text keeps 0xFF and passes. A vertical tab fails, yet the slow loop then copies it
    // unchanged.
    return lowest > '\r';
}

void AppendLineText(std::string& out, std::string_view text) {
    if (IsLineTextAsItIs(text)) {
        out.append(text);
        return;
    }
    for (const char c : text) {
        if (c == '\t') {
            out.append(4, ' ');
        } else if (c == '\n' || c == '\r') {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
}

std::string ToLineText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendLineText(out, text);
    return out;
}

std::string ToQuotedLineText(std::string_view utf8) {
    // Tabs and breaks are never bytes of a multi-byte sequence, so replacing them first leaves
    // sequences whole for ToAscii7.
    std::string out = ToAscii7(ToLineText(utf8));
    for (char& c : out) {
        if (c == '"') c = ' ';
    }
    return out;
}

}  // namespace korvane
