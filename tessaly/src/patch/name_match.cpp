/*
 * Decides which element names a rule's pattern means, and does the text work for array names built
 * from such patterns. MatchingAlternative is the centre: it splits a spec at its commas, or
 * expands its braces once per thread, and tries each part with the glob matcher. Brace expansion
 * is recursive and bounded, and reports an excess as std::length_error, which Alternatives turns
 * into a PatchFailure. The stripping and array helpers at the end work on plain strings, and the
 * cache of expanded specs is the only state kept between calls.
 */
#include "patch/name_match.hpp"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "patch/patch_failure.hpp"

namespace tessaly::patch {

namespace {

// The end (past ']') of the bracket expression at glob[at], or npos when it is not closed (the
// '[' is then a plain character).
std::size_t BracketEnd(std::string_view glob, std::size_t at) {
    // A ']' directly after '[' or "[!" is a member of the set and does not close it: "[]a]" ends
    // after its fourth character, while "[]" never closes and is read as plain text.
    std::size_t i = at + 1;
    if (i < glob.size() && glob[i] == '!') ++i;
    if (i < glob.size() && glob[i] == ']') ++i;
    while (i < glob.size() && glob[i] != ']') ++i;
    return i < glob.size() ? i + 1 : std::string_view::npos;
}

// `bracket` is the expression without its outer '[' and ']'.
bool InBracket(std::string_view bracket, char c) {
    bool negate = false;
    std::size_t i = 0;
    if (!bracket.empty() && bracket[0] == '!') {
        negate = true;
        i = 1;
    }
    bool found = false;
    while (i < bracket.size()) {
        const char low = bracket[i];
        // A '-' makes a range only with a character on both sides, so in "a-" it stands for
        // itself. A range written backwards, such as "z-a", holds no character.
        if (i + 2 < bracket.size() && bracket[i + 1] == '-') {
            const char high = bracket[i + 2];
            if (c >= low && c <= high) found = true;
            i += 3;
        } else {
            if (c == low) found = true;
            ++i;
        }
    }
    // With negation the result is turned round: "!a-c" rejects 'b' and accepts 'd'.
    return found != negate;
}

// Whether one character of the name matches the pattern item at glob[g]; `next` is set past
// the item. Brackets that do not close are plain characters.
bool ItemMatches(std::string_view glob, std::size_t g, char c, std::size_t& next) {
    if (glob[g] == '?') {
        next = g + 1;
        return true;
    }
    if (glob[g] == '[') {
        const std::size_t end = BracketEnd(glob, g);
        if (end != std::string_view::npos) {
            next = end;
            // The length leaves out both brackets: for "[abc]" at 0 the end is 5, and substr(1, 3)
            // gives "abc".
            return InBracket(glob.substr(g + 1, end - g - 2), c);
        }
    }
    next = g + 1;
    return glob[g] == c;
}

// A whole-name match that returns to the last '*' only: linear in practice and never
// exponential, whatever the number of stars.
bool WholeMatch(std::string_view name, std::string_view glob) {
    std::size_t n = 0, g = 0;
    std::size_t starGlob = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        std::size_t next = 0;
        if (g < glob.size() && glob[g] == '*') {
            // The star first takes no characters. These two positions are where matching resumes
            // after a later mismatch.
            starGlob = ++g;
            starName = n;
        } else if (g < glob.size() && ItemMatches(glob, g, name[n], next)) {
            g = next;
            ++n;
        } else if (starGlob != std::string_view::npos) {
            // Lets the last star take one more character and tries again. With "*AB" on "ABAB" the
            // pattern is used up after two characters, so the star grows to "A", then to "AB", and
            // the rest matches. Earlier stars need no retry, since the last one can take up
            // whatever they would have.
            g = starGlob;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (g < glob.size() && glob[g] == '*') ++g;
    // The name is used up, so whatever remains of the pattern after trailing stars means no match.
    // An empty name therefore matches only an empty pattern or one made of stars.
    return g == glob.size();
}

// A name pattern stands for at most this many names; more is refused, not expanded.
constexpr int kMostAlternatives = 4096;

void Expand(const std::string& text, std::vector<std::string>& out);

// The alternatives of the brace group that opens at text[open]; false when it is not closed.
bool SplitBraces(const std::string& text, std::size_t open, std::size_t& close,
                 std::vector<std::string>& parts) {
    // Only commas at depth 1 separate parts. Inner groups keep their braces for Expand to resolve
    // later: "{A,B{1,2}}" gives "A" and "B{1,2}". The outer braces belong to no part.
    int depth = 0;
    std::string part;
    for (std::size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '{') {
            if (depth++ > 0) part += c;
        } else if (c == '}') {
            if (--depth == 0) {
                parts.push_back(part);
                close = i;
                return true;
            }
            part += c;
        } else if (c == ',' && depth == 1) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    return false;
}

bool ReadRange(const std::string& body, std::vector<std::string>& out) {
    const std::size_t dots = body.find("..");
    // Both ends must be non-empty, which also lets isNumber look at s[0].
    if (dots == std::string::npos || dots == 0 || dots + 2 >= body.size()) return false;
    const std::string from = body.substr(0, dots), to = body.substr(dots + 2);
    auto isNumber = [](const std::string& s) {
        std::size_t i = s[0] == '-' ? 1 : 0;
        // At most nine characters, sign included, so neither stoi nor the subtractions below can
        // overflow an int.
        if (i >= s.size() || s.size() > 9) return false;
        for (; i < s.size(); ++i) {
            if (s[i] < '0' || s[i] > '9') return false;
        }
        return true;
    };
    if (isNumber(from) && isNumber(to)) {
        const int a = std::stoi(from), b = std::stoi(to);
        if (a - b > kMostAlternatives || b - a > kMostAlternatives) return false;
        // Both ends are included and the range may run down: "3..1" gives 3, 2, 1. The loop tests
        // after adding, so equal ends give one entry.
        const int step = a <= b ? 1 : -1;
        for (int v = a;; v += step) {
            out.push_back(std::to_string(v));
            if (v == b) break;
        }
        return true;
    }
    // Digits were taken as numbers above, so this serves ranges such as "a..c", which gives a, b,
    // c.
    if (from.size() == 1 && to.size() == 1) {
        const char a = from[0], b = to[0];
        const int step = a <= b ? 1 : -1;
        for (int v = a;; v += step) {
            out.push_back(std::string(1, static_cast<char>(v)));
            if (v == b) break;
        }
        return true;
    }
    return false;
}

// Resolves the first group that can be expanded, lets recursion do the rest of the text, and joins
// every choice with every tail: "T{1..2}_{A,B}" gives T1_A, T1_B, T2_A, T2_B. This order matters
// to callers that take the first match. A brace that never closes leaves the text from there on as
// written.
void Expand(const std::string& text, std::vector<std::string>& out) {
    for (std::size_t open = text.find('{'); open != std::string::npos;
         open = text.find('{', open + 1)) {
        std::size_t close = 0;
        std::vector<std::string> parts;
        if (!SplitBraces(text, open, close, parts)) break;
        std::vector<std::string> choices;
        if (parts.size() == 1) {
            if (!ReadRange(parts[0], choices)) continue;  // "{x}" stays as written
        } else {
            for (const auto& part : parts) Expand(part, choices);
        }
        const std::string head = text.substr(0, open), tail = text.substr(close + 1);
        std::vector<std::string> tails;
        Expand(tail, tails);
        // Checked before the product is built, so the joined names are never stored beyond the
        // limit. The recursive calls apply the same check to their own lists.
        if (choices.size() * tails.size() + out.size() > kMostAlternatives) {
            throw std::length_error("too many alternatives");
        }
        for (const auto& choice : choices) {
            for (const auto& rest : tails) out.push_back(head + choice + rest);
        }
        return;
    }
    out.push_back(text);
}

}  // namespace

NameSpec ReadSpec(const std::string& key) {
    // "?~CR1" gives the pattern "CR1" and optional set. The mark has to be removed before
    // matching, as '?' would otherwise be a wildcard.
    if (key.starts_with("?~")) return {key.substr(2), true};
    return {key, false};
}

bool GlobMatches(std::string_view name, std::string_view glob) { return WholeMatch(name, glob); }

std::vector<std::string> Alternatives(const std::string& spec) {
    std::vector<std::string> out;
    // Once a spec holds a brace, commas outside the braces no longer separate: "A,B{1,2}" stands
    // for "A,B1" and "A,B2".
    if (spec.find('{') != std::string::npos) {
        try {
            Expand(spec, out);
        } catch (const std::length_error&) {
            throw PatchFailure("the name pattern '" + spec + "' stands for more than " +
                               std::to_string(kMostAlternatives) + " names");
        }
        return out;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = spec.find(',', start);
        // For the last part comma is npos, and substr cuts the oversized length at the end of the
        // text. A trailing comma adds an empty pattern.
        out.push_back(spec.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

// Returns the pattern and not the name: TIM1 against "SPI*,TIM*" gives "TIM*". Earlier
// alternatives win.
std::optional<std::string> MatchingAlternative(std::string_view name, const std::string& spec) {
    if (spec.starts_with("_")) return std::nullopt;
    if (spec.find('{') == std::string::npos) {
        // Comma parts are matched in place: this runs for every element a rule looks at.
        std::size_t start = 0;
        for (;;) {
            const std::size_t comma = spec.find(',', start);
            const std::string_view part = std::string_view(spec).substr(
                start, comma == std::string::npos ? comma : comma - start);
            if (GlobMatches(name, part)) return std::string(part);
            if (comma == std::string::npos) return std::nullopt;
            start = comma + 1;
        }
    }
    // Keyed by the whole spec and kept for the life of the thread, so threads need no lock. A spec
    // that Alternatives refuses is not stored and throws again at the next call.
    thread_local std::map<std::string, std::vector<std::string>, std::less<>> expanded;
    auto at = expanded.find(spec);
    if (at == expanded.end()) at = expanded.emplace(spec, Alternatives(spec)).first;
    for (const auto& alternative : at->second) {
        if (GlobMatches(name, alternative)) return alternative;
    }
    return std::nullopt;
}

bool NameMatches(std::string_view name, const std::string& spec) {
    return MatchingAlternative(name, spec).has_value();
}

std::string StripName(const std::string& name, const std::string& glob, bool atEnd) {
    const std::string_view view(name);
    // From the front the shortest matching part goes: "*_" turns "A_B_C" into "B_C". At the end
    // the search also starts from the left, so the longest matching tail goes: "_*" leaves "A". A
    // name without a match comes back whole.
    if (!atEnd) {
        for (std::size_t end = 0; end <= name.size(); ++end) {
            if (WholeMatch(view.substr(0, end), glob)) return name.substr(end);
        }
        return name;
    }
    for (std::size_t start = 0; start <= name.size(); ++start) {
        if (WholeMatch(view.substr(start), glob)) return name.substr(0, start);
    }
    return name;
}

WildcardSpan WildcardPlaces(const std::string& spec) {
    const std::string first = spec.substr(0, spec.find(','));
    WildcardSpan span;
    for (const char mark : {'*', '?', '['}) {
        const std::size_t at = first.find(mark);
        if (at != std::string::npos) {
            span.left = at;
            break;
        }
    }
    // An index in the reversed text is the number of characters after the mark: "CH*_CR" gives
    // left 2 and right 3. A bracket is met by its ']' from this side, so "CH[12]EN" gives 2 and 2.
    const std::string reversed(first.rbegin(), first.rend());
    for (const char mark : {'*', '?', ']'}) {
        const std::size_t at = reversed.find(mark);
        if (at != std::string::npos) {
            span.right = at;
            break;
        }
    }
    return span;
}

std::string FixedName(const std::string& pattern, const std::string& fill) {
    const WildcardSpan span = WildcardPlaces(pattern);
    const std::size_t left = span.left.value_or(0);
    const std::size_t right = std::min(span.right.value_or(0), pattern.size());
    // With "CH*_CR" and the fill "%s", this joins "CH", "%s" and the last three characters to
    // "CH%s_CR".
    return pattern.substr(0, left) + fill + pattern.substr(pattern.size() - right);
}

std::string CollectedDimIndex(const std::vector<std::string>& indices, bool fromZero) {
    // A single index "3" becomes "3-3". Counting from zero ignores the given texts and uses their
    // number only, so three elements give "0,1,2" and one gives "0".
    if (!fromZero && indices.size() == 1) return indices[0] + "-" + indices[0];
    std::string text;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        text += (i == 0 ? "" : ",") + (fromZero ? std::to_string(i) : indices[i]);
    }
    return text;
}

}  // namespace tessaly::patch
