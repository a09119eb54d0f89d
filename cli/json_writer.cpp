/*
 * Builds an indented JSON document in one string while the caller walks its data. Keys, values and
 * opening brackets first pass through beforeValue, which places commas and line breaks. mFilled
 * holds one flag per open object or array, so its size is also the indentation depth. The caller
 * keeps begin and end calls paired and follows each key with one value.
 */
#include "json_writer.hpp"

#include <cstdio>

namespace korvane::cli {
namespace {

// Takes one UTF-16 unit, at most 0xFFFF: six characters and the terminator then fit the buffer.
void appendEscape(std::string& out, unsigned code) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\u%04x", code);
    out += buffer;
}

// The code point of the UTF-8 sequence at `at` (moving `at` past it), or 0xFFFD for a byte
// that starts no valid sequence (moving past that byte alone).
unsigned decode(const std::string& text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byte(at);
    // Leads 0xC0 and 0xC1 could only start overlong forms and 0xF5 upwards lies beyond 0x10FFFF,
    // so they get length 0, as stray continuation bytes do.
    const std::size_t length = lead >= 0xF0 && lead < 0xF5   ? 4
                               : lead >= 0xE0 && lead < 0xF0 ? 3
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                                                             : 0;
    if (length == 0 || at + length > text.size()) {
        ++at;
        return 0xFFFD;
    }
    // Keeps the payload bits of the lead. For E2 82 AC the mask is 0x0F, which leaves 2, and the
    // two steps below give 0x82 and then 0x20AC.
    unsigned code = lead & (0xFF >> (length + 1));
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            ++at;
            return 0xFFFD;
        }
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // Two-byte forms need no test here, since their overlong leads were refused above.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) {
        ++at;
        return 0xFFFD;
    }
    at += length;
    return code;
}

}  // namespace

std::string JsonWriter::Quote(const std::string& text) {
    std::string out = "\"";
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c >= 0x80) {
            const unsigned code = decode(text, at);
            if (code >= 0x10000) {
                appendEscape(out, 0xD800 + ((code - 0x10000) >> 10));
                appendEscape(out, 0xDC00 + ((code - 0x10000) & 0x3FF));
            } else {
                appendEscape(out, code);
            }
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
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    appendEscape(out, c);
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

void JsonWriter::newLine() {
    mText += '\n';
    mText.append(2 * mFilled.size(), ' ');
}

void JsonWriter::beforeValue() {
    // The key has already written the comma and the indentation, so its value stays on the same
    // line.
    if (mAfterKey) {
        mAfterKey = false;
        return;
    }
    // The outermost value has no container and gets neither comma nor line break.
    if (mFilled.empty()) return;
    if (mFilled.back()) mText += ',';
    mFilled.back() = true;
    newLine();
}

void JsonWriter::key(const std::string& name) {
    beforeValue();
    mText += Quote(name) + ": ";
    mAfterKey = true;
}

void JsonWriter::beginObject() {
    beforeValue();
    mText += '{';
    mFilled.push_back(false);
}

void JsonWriter::endObject() {
    const bool filled = mFilled.back();
    // Popped before newLine, so that the bracket lines up with the parent's members; an empty
    // object stays {}.
    mFilled.pop_back();
    if (filled) newLine();
    mText += '}';
}

void JsonWriter::beginArray() {
    beforeValue();
    mText += '[';
    mFilled.push_back(false);
}

void JsonWriter::endArray() {
    const bool filled = mFilled.back();
    mFilled.pop_back();
    if (filled) newLine();
    mText += ']';
}

void JsonWriter::value(const std::string& text) {
    beforeValue();
    mText += Quote(text);
}

void JsonWriter::value(long long number) {
    beforeValue();
    mText += std::to_string(number);
}

void JsonWriter::value(bool flag) {
    beforeValue();
    mText += flag ? "true" : "false";
}

void JsonWriter::null() {
    beforeValue();
    mText += "null";
}

void JsonWriter::value(const std::optional<std::string>& text) {
    if (text) {
        value(*text);
    } else {
        null();
    }
}

}  // namespace korvane::cli
