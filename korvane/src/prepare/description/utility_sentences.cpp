#include <algorithm>
#include <array>

#include "prepare/description/plain_text.hpp"
#include "prepare/description/utility.hpp"
#include "text/utf8_text.hpp"

namespace korvane {
namespace {

// A word this long is never read as a number: a real value marker is short, and testing every
// separator of a huge word would make one description cost quadratic time.
constexpr std::size_t kLongestNumberWord = 256;

bool IsSeparator(char c) { return c == '-' || c == ':' || c == '='; }

// What a character means to the sentence scan; most characters are plain.
enum class CharKind : unsigned char { Plain, Blank, Separator, Open, Close, Dot };

constexpr std::array<CharKind, 256> kCharKinds = [] {
    std::array<CharKind, 256> kinds{};
    kinds[' '] = CharKind::Blank;
    for (const unsigned char c : {'-', ':', '='}) kinds[c] = CharKind::Separator;
    for (const unsigned char c : {'(', '[', '{'}) kinds[c] = CharKind::Open;
    for (const unsigned char c : {')', ']', '}'}) kinds[c] = CharKind::Close;
    kinds['.'] = CharKind::Dot;
    return kinds;
}();

bool IsCountedItem(std::string_view before, std::size_t i, std::string_view text) {
    if (i == 0 || !IsDecimalDigit(text[i - 1])) return false;
    const std::size_t last = before.rfind(' ');
    if (last == std::string_view::npos || last == 0) return false;
    const std::size_t previous = before.rfind(' ', last - 1);
    if (previous == std::string_view::npos) return false;
    const std::string word = AsciiLower(before.substr(previous + 1, last - previous - 1));
    return word == "channel" || word == "lane";
}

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

bool IsNumber(std::string_view word) {
    return word.size() <= kLongestNumberWord && Utility::ToNumber(word) != -1;
}

// The word a separator follows: the characters from the word's start that are neither blanks nor
// separators. Built only when a separator asks for it, and extended from where the last request
// stopped, so a long description stays linear. Past the longest number it only counts.
class WordBeforeSeparator {
public:
    explicit WordBeforeSeparator(std::string_view text) : m_text(text) {}

    const std::string& Upto(std::size_t wordStart, std::size_t end) {
        if (wordStart != m_from) {
            m_word.clear();
            m_from = wordStart;
            m_to = wordStart;
        }
        for (; m_to < end; ++m_to) {
            const char c = m_text[m_to];
            if (c != ' ' && !IsSeparator(c) && m_word.size() <= kLongestNumberWord) {
                m_word.push_back(c);
            }
        }
        return m_word;
    }

private:
    std::string_view m_text;
    std::string m_word;
    std::size_t m_from = std::string_view::npos;
    std::size_t m_to = 0;
};

// Whether what follows a colon is only a "reserved" marker (blanks and hyphens aside).
bool RestIsReservedMarker(std::string_view rest) {
    constexpr std::size_t kLongestMarker = 9;  // ":reserved"
    std::string kept;
    for (const char r : rest) {
        if (r == '-' || r == ' ') continue;
        if (kept.size() == kLongestMarker) return false;
        kept.push_back(r);
    }
    kept = AsciiLower(kept);
    return kept == ":reserved" || kept == ":resv" || kept == ":res";
}

std::string_view DropTrailingPunctuation(std::string_view str) {
    while (!str.empty() &&
           (str.back() == '.' || str.back() == ' ' || str.back() == '-' || str.back() == ':')) {
        str.remove_suffix(1);
    }
    return str;
}

}  // namespace

std::string Utility::GetFirstSentenceFromString(std::string_view str,
                                                bool stop_at_separator_character) {
    return std::string(FirstSentence(str, stop_at_separator_character));
}

std::string_view Utility::FirstSentence(std::string_view str, bool stop_at_separator_character) {
    const std::string_view text = TrimWhiteSpace(str);
    if (text.starts_with("http://") || text.starts_with("https://")) {
        return text.substr(0, text.find(' '));
    }

    // Past this index only hyphens and blanks remain.
    const std::size_t lastSignificant = text.find_last_not_of("- ");
    // The sentence is always a prefix of the text: only where it ends is worked out here.
    std::size_t end = text.size();
    std::int64_t depth = 0;
    WordBeforeSeparator word(text);
    std::size_t wordStart = 0;
    bool spaceSeen = false;
    bool endedAtSeparator = false;
    bool stopped = false;

    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const CharKind kind = kCharKinds[static_cast<unsigned char>(c)];
        if (kind == CharKind::Blank) {
            spaceSeen = true;
            continue;
        }
        if (kind != CharKind::Separator && spaceSeen) {
            wordStart = i;
            spaceSeen = false;
        }
        if (kind == CharKind::Plain) {
            // The rest of a run of plain characters changes nothing.
            while (i + 1 < text.size() &&
                   kCharKinds[static_cast<unsigned char>(text[i + 1])] == CharKind::Plain) {
                ++i;
            }
            continue;
        }
        switch (kind) {
            case CharKind::Plain:
            case CharKind::Blank:
                break;
            case CharKind::Open:
                ++depth;
                break;
            case CharKind::Close:
                --depth;
                break;
            case CharKind::Dot:
                if (depth == 0 && (i + 1 == text.size() || text[i + 1] == ' ')) end = i;
                break;
            case CharKind::Separator:
                if (lastSignificant == std::string_view::npos || i > lastSignificant) {
                    endedAtSeparator = true;
                    end = i;
                } else if (stop_at_separator_character) {
                    if (depth == 0 && SeparatorPassesOwnTest(text, i) &&
                        IsNumber(word.Upto(wordStart, i)) &&
                        !IsCountedItem(text.substr(0, i), i, text)) {
                        endedAtSeparator = true;
                        end = i;
                    }
                } else if (c == ':' && depth == 0 && ColonMayEndPlainSentence(text, i)) {
                    const std::string lowerWord = AsciiLower(word.Upto(wordStart, i));
                    if (lowerWord != "write" && lowerWord != "read" && lowerWord != "warning") {
                        // The whole text stays when only a "reserved" marker follows.
                        end = RestIsReservedMarker(text.substr(i)) ? text.size() : i;
                        stopped = true;
                    }
                }
                break;
        }
        if (stopped || end != text.size()) break;
    }

    // The text starts with no white space, so trimming moves only the end and `wordStart` still
    // indexes the sentence.
    std::string_view sentence = TrimWhiteSpace(text.substr(0, end));
    if (endedAtSeparator && wordStart < sentence.size() &&
        ToNumber(sentence.substr(wordStart)) != -1) {
        sentence = TrimWhiteSpace(sentence.substr(0, wordStart));
    }
    return WithoutWordsAtEnd(sentence);
}

void Utility::RemoveSpecificWordsAtEnd(std::string& str) {
    // The kept text is a part of `str`: an unchanged size means nothing was dropped.
    const std::string_view kept = WithoutWordsAtEnd(str);
    if (kept.size() != str.size()) str = std::string(kept);
}

std::string_view Utility::WithoutWordsAtEnd(std::string_view str) {
    // Every ending tested below closes on one of these letters; most texts close on another.
    if (!str.empty() && std::string_view("dDeEnNrR").find(str.back()) == std::string_view::npos) {
        return DropTrailingPunctuation(str);
    }
    // No ending tested below is longer than this, so only the tail needs a lower-case copy,
    // which fits on the stack.
    constexpr std::size_t kLongestEnding = 10;
    const std::string_view tail = str.substr(str.size() - std::min(str.size(), kLongestEnding));
    std::array<char, kLongestEnding> lowered{};
    std::transform(tail.begin(), tail.end(), lowered.begin(), AsciiLowerChar);
    const std::string_view lower(lowered.data(), tail.size());
    const auto endsWithAny = [&](std::initializer_list<std::string_view> endings) {
        for (const std::string_view ending : endings) {
            if (EndsWith(lower, ending)) return true;
        }
        return false;
    };
    const auto dropLast = [&](std::size_t count) {
        str = TrimWhiteSpace(str.substr(0, str.size() - std::min(count, str.size())));
    };

    if (EndsWith(lower, "read") && str != "read") {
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
    return DropTrailingPunctuation(str);
}

namespace {

bool FitsLimit(std::string_view str, std::int32_t max_length) {
    return max_length == 0 ||
           (max_length > 0 && CodePointCount(str) <= static_cast<std::size_t>(max_length));
}

}  // namespace

std::string Utility::CutSentences(std::string&& str, std::int32_t max_length) {
    if (FitsLimit(str, max_length)) return std::move(str);
    return CutSentences(std::string_view(str), max_length);
}

std::string Utility::CutSentences(std::string_view str, std::int32_t max_length) {
    std::string out;
    AppendCutSentences(out, str, max_length);
    return out;
}

std::size_t Utility::AppendCutSentences(std::string& out, std::string_view str,
                                        std::int32_t max_length) {
    const std::size_t length = CodePointCount(str);
    if (max_length == 0 || (max_length > 0 && length <= static_cast<std::size_t>(max_length))) {
        out.append(str);
        return length;
    }
    if (max_length < 2) return 0;

    // The cut is the last blank among the first max_length - 1 characters. A blank byte always
    // starts a character, so it can be searched for among the bytes.
    const std::size_t end = ByteOffsetOfCodePoint(str, static_cast<std::size_t>(max_length - 1));
    const std::size_t blank = str.substr(0, end).rfind(' ');
    std::string_view kept =
        TrimWhiteSpace(str.substr(0, blank == std::string_view::npos ? 0 : blank));
    while (!kept.empty() && kept.back() == '.') kept.remove_suffix(1);
    kept = TrimWhiteSpace(kept);
    out.reserve(out.size() + kept.size() + 2);
    out.append(kept).append("..");
    return CodePointCount(kept) + 2;
}

}  // namespace korvane
