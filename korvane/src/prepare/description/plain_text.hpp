#pragma once

#include <string>
#include <string_view>

#include "text/trim.hpp"

namespace korvane {

/// ASCII white space: blank, tab, line feed, vertical tab, form feed, carriage return.
constexpr bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

constexpr bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

/// `c` lower-cased when it is an ASCII letter.
constexpr char AsciiLowerChar(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// `text` with ASCII letters lower-cased; other bytes unchanged, so offsets stay the same.
std::string AsciiLower(std::string_view text);

/// Whether `text` ends with `suffix`.
constexpr bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace korvane
