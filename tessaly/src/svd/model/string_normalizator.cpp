#include "svd/model/string_normalizator.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "pattern/compiled_pattern.hpp"

namespace tessaly {
namespace {

// Unicode-aware trim: SVD descriptions from vendors carry non-breaking spaces at times. Works
// in place on the caller's copy, so a trimmed text needs no second buffer.
void TrimWhiteSpace(std::string& text) {
    // Most texts are ASCII at both ends; only a non-ASCII end needs decoding.
    auto asciiSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && asciiSpace(text[first])) ++first;
    while (last > first && asciiSpace(text[last - 1])) --last;
    const bool asciiEnds = (first == last) || (static_cast<unsigned char>(text[first]) < 0x80 &&
                                               static_cast<unsigned char>(text[last - 1]) < 0x80);
    if (!asciiEnds) {
        const auto* s = reinterpret_cast<const uint8_t*>(text.data());
        const auto length = static_cast<int32_t>(text.size());
        int32_t begin = 0;
        while (begin < length) {
            int32_t next = begin;
            UChar32 c = 0;
            U8_NEXT(s, next, length, c);
            if (c < 0 || !u_isUWhiteSpace(c)) break;
            begin = next;
        }
        int32_t end = length;
        while (end > begin) {
            int32_t previous = end;
            UChar32 c = 0;
            U8_PREV(s, 0, previous, c);
            if (c < 0 || !u_isUWhiteSpace(c)) break;
            end = previous;
        }
        first = static_cast<std::size_t>(begin);
        last = static_cast<std::size_t>(end);
    }
    text.erase(last);
    text.erase(0, first);
}

// The sets are fixed, so each test is a few comparisons, not a library call per character.
template <class Replaced>
void ReplaceChars(std::string& text, Replaced replaced, char by) {
    for (char& c : text) {
        if (replaced(c)) c = by;
    }
}

bool IsNameBreak(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsComma(char c) { return c == ','; }

// Turns the characters that break a description's line or cell into blanks, and tells
// whether two blanks then stand together: most descriptions need no collapsing pass. Both
// loops are free of branches; descriptions are too short for vector steps to pay.
bool BreaksToBlanks(std::string& text) {
    const std::size_t size = text.size();
    char* chars = text.data();
    for (std::size_t i = 0; i < size; ++i) {
        const char c = chars[i];
        const bool isBreak =
            (c == '\t') | (c == '\n') | (c == '\r') | (c == '"') | (c == ',') | (c == ';');
        chars[i] = isBreak ? ' ' : c;
    }
    unsigned char doubled = 0;
    for (std::size_t i = 1; i < size; ++i) {
        doubled |= static_cast<unsigned char>((chars[i - 1] == ' ') & (chars[i] == ' '));
    }
    return doubled != 0;
}

void CollapseBlanks(std::string& text) {
    auto last =
        std::unique(text.begin(), text.end(), [](char a, char b) { return a == ' ' && b == ' '; });
    text.erase(last, text.end());
}

// Whether `literal` occurs with a character that `beside` accepts right after it (`after`) or
// right before it.
template <class Beside>
bool HasLiteralBeside(std::string_view text, std::string_view literal, Beside beside, bool after) {
    for (std::size_t at = text.find(literal); at != std::string_view::npos;
         at = text.find(literal, at + 1)) {
        const std::size_t next = at + literal.size();
        if (after ? next < text.size() && beside(text[next]) : at > 0 && beside(text[at - 1])) {
            return true;
        }
    }
    return false;
}

std::string NameSteps(std::string text) {
    TrimWhiteSpace(text);
    ReplaceChars(text, IsNameBreak, '_');
    return text;
}

}  // namespace

std::string StringNormalizator::Normalize(std::optional<std::string> text, bool upperCase) {
    if (!text) return "UNKN_MNEMO";
    std::string result = NameSteps(std::move(*text));
    if (upperCase) result = ToUpperText(result);
    // Returned by name, not through a conditional, so the text moves out instead of a copy.
    if (result.empty()) return "UNKN_MNEMO";
    return result;
}

std::string StringNormalizator::NormalizeGroupName(std::optional<std::string> text) {
    if (!text) return "";
    return NameSteps(std::move(*text));
}

std::string StringNormalizator::NormalizeEnumString(std::optional<std::string> text) {
    if (!text) return "UNKN_MNEMO";
    std::string result = NameSteps(std::move(*text));
    ReplaceChars(result, IsComma, ' ');
    CollapseBlanks(result);
    if (result.empty()) return "UNKN_MNEMO";
    return result;
}

std::string StringNormalizator::NormalizeDescString(std::optional<std::string> text) {
    if (!text) return "UNKN_DESC";
    std::string result = std::move(*text);
    if (result != " ") {
        TrimWhiteSpace(result);
        if (BreaksToBlanks(result)) CollapseBlanks(result);
    }
    // A description that is not UTF-8 keeps its bytes: the rewrites leave it as it is.
    using korvane::CompiledPattern;
    using korvane::PatternText;
    static const CompiledPattern sizedBinary("(\\d+'b)\\s+([01]+)", PatternText::Utf8);
    static const CompiledPattern spacedHex("(0x)\\s+([0-9a-fA-F]+)", PatternText::Utf8);
    static const CompiledPattern readWriteDigit("([Ww][Rr][Ii][Tt][Ee]|[Rr][Ee][Aa][Dd])-+([0-9])+",
                                                PatternText::Utf8);
    // Each pattern needs a literal next to a character that is rare in descriptions; the match is
    // skipped when no such pair is there. A byte above ASCII may start a Unicode blank.
    const auto mayBeBlank = [](char c) {
        return c == ' ' || (c >= '\t' && c <= '\r') || static_cast<unsigned char>(c) >= 0x80;
    };
    const auto endsWordOfReadWrite = [](char c) {
        return c == 'e' || c == 'E' || c == 'd' || c == 'D';
    };
    if (HasLiteralBeside(result, "'b", mayBeBlank, true)) {
        result = sizedBinary.ReplaceAll(result, "$1$2");
    }
    if (HasLiteralBeside(result, "0x", mayBeBlank, true)) {
        result = spacedHex.ReplaceAll(result, "L$1$2");
    }
    if (HasLiteralBeside(result, "-", endsWordOfReadWrite, false)) {
        result = readWriteDigit.ReplaceAll(result, "$1 $2");
    }
    return result;
}

}  // namespace tessaly
