/*
 * Brings optional texts into a uniform form for use as names and descriptions, with a placeholder
 * for absent ones, except for group names, which become empty. The name methods share NameSteps,
 * which trims and then puts underscores in place of inner blanks and line breaks. Descriptions
 * keep their blanks, but runs of them are shortened and some number notations are rewritten. The
 * work is done on copies, so the input stays as it was.
 */
#include "svd/string_normalizator.hpp"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>

#include "svd/pattern.hpp"

namespace tessaly {
namespace {

// Unicode-aware trim: SVD descriptions from vendors carry non-breaking spaces at times.
std::string TrimWhiteSpace(const std::string& text) {
    // Most texts are ASCII at both ends; only a non-ASCII end needs decoding.
    auto asciiSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && asciiSpace(text[first])) ++first;
    while (last > first && asciiSpace(text[last - 1])) --last;
    // The first test also keeps text[last - 1] from being read when nothing is left after
    // trimming.
    const bool asciiEnds = (first == last) || (static_cast<unsigned char>(text[first]) < 0x80 &&
                                               static_cast<unsigned char>(text[last - 1]) < 0x80);
    if (asciiEnds) return text.substr(first, last - first);
    // Starts again from the whole text, because ASCII and other blanks may be mixed. For a space,
    // a two-byte non-breaking space and an X, begin moves from 0 to 1 to 3.
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t begin = 0;
    while (begin < length) {
        int32_t next = begin;
        UChar32 c = 0;
        U8_NEXT(s, next, length, c);
        // c is negative for malformed UTF-8; trimming stops there and keeps those bytes.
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
    return text.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin));
}

// Works byte by byte, which leaves multi-byte UTF-8 characters whole as long as `chars` and `by`
// are ASCII.
void ReplaceChars(std::string& text, std::string_view chars, char by) {
    for (char& c : text) {
        if (chars.find(c) != std::string_view::npos) c = by;
    }
}

void CollapseBlanks(std::string& text) {
    auto last =
        std::unique(text.begin(), text.end(), [](char a, char b) { return a == ' ' && b == ' '; });
    text.erase(last, text.end());
}

// Callers must have ruled out an absent text. Runs are not shortened: two blanks between A and B
// give "A__B".
std::string NameSteps(const std::optional<std::string>& text) {
    std::string result = TrimWhiteSpace(*text);
    ReplaceChars(result, " \t\n\r", '_');
    return result;
}

}  // namespace

std::string ToUpperText(const std::string& text) {
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        std::string result = text;
        for (char& c : result) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
        return result;
    }
    std::string result;
    // The root locale keeps the result independent of the machine's language. The length can
    // change, as "ß" becomes "SS".
    icu::UnicodeString::fromUTF8(text).toUpper(icu::Locale::getRoot()).toUTF8String(result);
    return result;
}

std::string StringNormalizator::Normalize(const std::optional<std::string>& text, bool upperCase) {
    if (!text) return "UNKN_MNEMO";
    std::string result = NameSteps(text);
    if (upperCase) result = ToUpperText(result);
    return result.empty() ? "UNKN_MNEMO" : result;
}

std::string StringNormalizator::NormalizeGroupName(const std::optional<std::string>& text) {
    if (!text) return "";
    return NameSteps(text);
}

std::string StringNormalizator::NormalizeEnumString(const std::optional<std::string>& text) {
    if (!text) return "UNKN_MNEMO";
    std::string result = NameSteps(text);
    // Blanks are already underscores by now, so the collapse below affects only those made from
    // commas: "a,, b" becomes "a _b".
    ReplaceChars(result, ",", ' ');
    CollapseBlanks(result);
    return result.empty() ? "UNKN_MNEMO" : result;
}

std::string StringNormalizator::NormalizeDescString(const std::optional<std::string>& text) {
    if (!text) return "UNKN_DESC";
    std::string result = *text;
    // A text of exactly one blank is kept; trimming would leave it empty.
    if (result != " ") {
        result = TrimWhiteSpace(result);
        ReplaceChars(result, "\t\n\r\",;", ' ');
    }
    CollapseBlanks(result);
    // Static, so the patterns are built once, on the first call that gets here, and then reused.
    // This one turns "4'b 0101" into "4'b0101".
    static const Pattern sizedBinary("(\\d+'b)\\s+([01]+)");
    static const Pattern spacedHex("(0x)\\s+([0-9a-fA-F]+)");
    static const Pattern readWriteDigit("([Ww][Rr][Ii][Tt][Ee]|[Rr][Ee][Aa][Dd])-+([0-9])+");
    // Each pattern needs a literal that is rare in descriptions; skip the match when it is absent.
    if (result.find("'b") != std::string::npos) result = sizedBinary.ReplaceAll(result, "$1$2");
    if (result.find("0x") != std::string::npos) result = spacedHex.ReplaceAll(result, "L$1$2");
    if (result.find('-') != std::string::npos) result = readWriteDigit.ReplaceAll(result, "$1 $2");
    return result;
}

}  // namespace tessaly
