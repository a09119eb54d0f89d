/*
 * Shortens free description text, either to its first sentence or to a length limit.
 * GetFirstSentenceFromString scans the trimmed text once, keeping the bracket depth and the
 * current word, and stops at a full stop or at a separator that passes the helper tests. It may
 * then drop a number left at the end, and RemoveSpecificWordsAtEnd takes off endings such as
 * "read" or "the". CutSentences works independently of these and measures in code points, not
 * bytes.
 */
#include <algorithm>
#include <array>

#include "render/body/plain_text.hpp"
#include "render/body/utility.hpp"
#include "text/utf8_text.hpp"

namespace korvane {
namespace {

// A word this long is never read as a number: a real value marker is short, and testing every
// separator of a huge word would make one description cost quadratic time.
constexpr std::size_t kLongestNumberWord = 256;

bool IsSeparator(char c) { return c == '-' || c == ':' || c == '='; }

// Tells a numbered item from a value marker: in "DMA channel 1=on" the word before the last blank
// is "channel", so the 1 belongs to the name and the text is not cut there.
bool IsCountedItem(const std::string& result, std::size_t i, std::string_view text) {
    if (i == 0 || !IsDecimalDigit(text[i - 1])) return false;
    const std::size_t last = result.rfind(' ');
    if (last == std::string::npos || last == 0) return false;
    const std::size_t before = result.rfind(' ', last - 1);
    if (before == std::string::npos) return false;
    const std::string word =
        AsciiLower(std::string_view(result).substr(before + 1, last - before - 1));
    return word == "channel" || word == "lane";
}

// A hyphen needs a blank on both sides, so "a - b" passes and "a-b" does not; an equals sign
// passes anywhere.
bool SeparatorPassesOwnTest(std::string_view text, std::size_t i) {
    const char c = text[i];
    if (c == '=') return true;
    const bool hasBefore = i > 0;
    const bool hasAfter = i + 1 < text.size();
    if (c == '-') return hasBefore && hasAfter && text[i - 1] == ' ' && text[i + 1] == ' ';
    // ':' between two digits is a bit range ("7:0").
    return hasBefore && hasAfter && !(IsDecimalDigit(text[i - 1]) && IsDecimalDigit(text[i + 1]));
}

bool ColonMayEndPlainSentence(std::string_view text, std::size_t i) {
    return i > 0 && i + 1 < text.size() &&
           !(IsDecimalDigit(text[i - 1]) && IsDecimalDigit(text[i + 1]));
}

// The length is tested first, so ToNumber is not run on an overlong word; its -1 is taken as "not
// a number".
bool IsNumber(std::string_view word) {
    return word.size() <= kLongestNumberWord && Utility::ToNumber(word) != -1;
}

// The view points into text itself, so a new string is built from it before text is overwritten.
void TrimInPlace(std::string& text) {
    const std::string_view trimmed = TrimWhiteSpace(text);
    if (trimmed.size() != text.size()) text = std::string(trimmed);
}

}  // namespace

std::string Utility::GetFirstSentenceFromString(std::string_view str,
                                                bool stop_at_separator_character) {
    const std::string_view text = TrimWhiteSpace(str);
    // Handled before the scan, which could otherwise end the text at the colon after "http".
    if (text.starts_with("http://") || text.starts_with("https://")) {
        return std::string(text.substr(0, text.find(' ')));
    }

    // Past this index only hyphens and blanks remain.
    std::size_t lastSignificant = text.find_last_not_of("- ");
    std::string result;
    result.reserve(text.size());
    std::int64_t depth = 0;
    std::string word;
    // An index into text that also fits result, because result is always a prefix of the trimmed
    // text.
    std::size_t wordStart = 0;
    bool spaceSeen = false;
    bool endedAtSeparator = false;

    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ') {
            spaceSeen = true;
        } else if (!IsSeparator(c)) {
            // A blank only marks the word as finished; it is cleared when the next one starts. In
            // "Mode 1 - on" the word is therefore still "1" at the hyphen and can be tested as a
            // number.
            if (spaceSeen) {
                word.clear();
                wordStart = i;
                spaceSeen = false;
            }
            word.push_back(c);
        }

        if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if (c == ')' || c == ']' || c == '}') {
            // Sentence ends count only at a depth of exactly zero, so a stop inside brackets does
            // not cut the text.
            --depth;
        } else if (IsSeparator(c)) {
            if (lastSignificant == std::string_view::npos || i > lastSignificant) {
                endedAtSeparator = true;
                break;
            }
            // With the flag set, a separator ends the text only after a number; without it, only a
            // colon can, whatever word precedes it except the three below.
            if (stop_at_separator_character) {
                if (depth == 0 && SeparatorPassesOwnTest(text, i) && IsNumber(word) &&
                    !IsCountedItem(result, i, text)) {
                    endedAtSeparator = true;
                    break;
                }
            } else if (c == ':' && depth == 0 && ColonMayEndPlainSentence(text, i)) {
                const std::string lowerWord = AsciiLower(word);
                if (lowerWord != "write" && lowerWord != "read" && lowerWord != "warning") {
                    // Keeps a reserved note that the cut would lose: for "Bit 3: - Reserved" the
                    // rest shrinks to ":reserved", and the whole text is returned.
                    std::string rest;
                    for (const char r : text.substr(i)) {
                        if (r != '-' && r != ' ') rest.push_back(r);
                    }
                    rest = AsciiLower(rest);
                    if (rest == ":reserved" || rest == ":resv" || rest == ":res") {
                        result.append(text.substr(i));
                    }
                    break;
                }
            }
        } else if (c == '.' && depth == 0 && (i + 1 == text.size() || text[i + 1] == ' ')) {
            // A dot followed by anything but a blank, as in "1.5", does not end the sentence.
            break;
        }
        result.push_back(c);
    }

    TrimInPlace(result);
    // Removes the value marker before the separator: "Mode 1 - on" was cut to "Mode 1" and becomes
    // "Mode". The size test keeps substr in range after trimming.
    if (endedAtSeparator && wordStart < result.size() &&
        ToNumber(std::string_view(result).substr(wordStart)) != -1) {
        result.resize(wordStart);
        TrimInPlace(result);
    }
    RemoveSpecificWordsAtEnd(result);
    return result;
}

void Utility::RemoveSpecificWordsAtEnd(std::string& str) {
    // No ending tested below is longer than this, so only the tail needs a lower-case copy.
    constexpr std::size_t kLongestEnding = 10;
    const std::string lower =
        AsciiLower(std::string_view(str).substr(str.size() - std::min(str.size(), kLongestEnding)));
    const auto endsWithAny = [&](std::initializer_list<std::string_view> endings) {
        for (const std::string_view ending : endings) {
            if (EndsWith(lower, ending)) return true;
        }
        return false;
    };
    const auto dropLast = [&](std::size_t count) {
        str.erase(str.size() - std::min(count, str.size()));
        TrimInPlace(str);
    };

    if (EndsWith(lower, "read") && str != "read") {
        // Keeps words such as "thread" whole. More than four code points means at least five
        // bytes, so the index is valid.
        const bool partOfWord = CodePointCount(str) > 4 && str[str.size() - 5] != ' ';
        if (!partOfWord &&
            !endsWithAny({": read", "to be read", "are read", "and read", "on read", "or read"})) {
            dropLast(4);
        }
    } else if (EndsWith(lower, " rd")) {
        dropLast(3);
    } else if (EndsWith(lower, "write") && str != "write") {
        if (!endsWithAny({": write", "and write", "on write", "or write"})) dropLast(5);
    } else if (EndsWith(lower, " wr")) {
        dropLast(3);
    } else if (EndsWith(lower, "when") || EndsWith(lower, "note")) {
        dropLast(4);
    } else if (EndsWith(lower, "the")) {
        dropLast(3);
    }
    // Clears what a dropped word leaves behind: "Clear - write" becomes "Clear -" and then
    // "Clear".
    while (!str.empty() &&
           (str.back() == '.' || str.back() == ' ' || str.back() == '-' || str.back() == ':')) {
        str.pop_back();
    }
}

std::string Utility::CutSentences(std::string_view str, std::int32_t max_length) {
    // Zero means no limit. A limit below 2 has no room for the two dots, so text that does not fit
    // gives an empty string.
    if (max_length == 0) return std::string(str);
    const std::size_t length = CodePointCount(str);
    if (max_length > 0 && length <= static_cast<std::size_t>(max_length)) {
        return std::string(str);
    }
    if (max_length < 2) return {};

    // Reserves two places for the dots: "Enable the clock" with a limit of 12 is cut at the blank
    // at index 10 and gives "Enable the..", exactly 12 long.
    const auto lastAllowed = static_cast<std::size_t>(max_length - 2);
    // Stays 0 when no blank lies within the limit, and the result is then just "..".
    std::size_t cut = 0;
    std::size_t index = 0;
    for (std::size_t pos = 0; pos < str.size() && index <= lastAllowed;
         pos += Utf8SequenceLength(str, pos), ++index) {
        if (str[pos] == ' ') cut = pos;
    }
    std::string_view kept = TrimWhiteSpace(str.substr(0, cut));
    while (!kept.empty() && kept.back() == '.') kept.remove_suffix(1);
    std::string out(TrimWhiteSpace(kept));
    out += "..";
    return out;
}

}  // namespace korvane
