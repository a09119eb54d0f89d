#include "patch/name_match.hpp"

#include <map>

namespace tessaly::patch {

namespace {

// The end (past ']') of the bracket expression at glob[at], or npos when it is not closed (the
// '[' is then a plain character).
std::size_t BracketEnd(std::string_view glob, std::size_t at) {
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
        if (i + 2 < bracket.size() && bracket[i + 1] == '-') {
            const char high = bracket[i + 2];
            if (c >= low && c <= high) found = true;
            i += 3;
        } else {
            if (c == low) found = true;
            ++i;
        }
    }
    return found != negate;
}

// The end of the shortest match of glob[g..] against name[n..] in the order a lazy regular
// expression tries them; `whole` asks the match to reach the end of the name.
std::optional<std::size_t> Match(std::string_view name, std::size_t n, std::string_view glob,
                                 std::size_t g, bool whole) {
    while (g < glob.size()) {
        const char p = glob[g];
        if (p == '*') {
            while (g < glob.size() && glob[g] == '*') ++g;
            for (std::size_t k = n; k <= name.size(); ++k) {
                if (const auto end = Match(name, k, glob, g, whole)) return end;
            }
            return std::nullopt;
        }
        if (n >= name.size()) return std::nullopt;
        if (p == '?') {
            ++n;
            ++g;
            continue;
        }
        if (p == '[') {
            const std::size_t end = BracketEnd(glob, g);
            if (end != std::string_view::npos) {
                if (!InBracket(glob.substr(g + 1, end - g - 2), name[n])) return std::nullopt;
                ++n;
                g = end;
                continue;
            }
        }
        if (name[n] != p) return std::nullopt;
        ++n;
        ++g;
    }
    if (whole && n != name.size()) return std::nullopt;
    return n;
}

void Expand(const std::string& text, std::vector<std::string>& out);

// The alternatives of the brace group that opens at text[open]; false when it is not closed.
bool SplitBraces(const std::string& text, std::size_t open, std::size_t& close,
                 std::vector<std::string>& parts) {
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
    if (dots == std::string::npos || dots == 0 || dots + 2 >= body.size()) return false;
    const std::string from = body.substr(0, dots), to = body.substr(dots + 2);
    auto isNumber = [](const std::string& s) {
        std::size_t i = s[0] == '-' ? 1 : 0;
        if (i >= s.size() || s.size() > 9) return false;
        for (; i < s.size(); ++i) {
            if (s[i] < '0' || s[i] > '9') return false;
        }
        return true;
    };
    if (isNumber(from) && isNumber(to)) {
        const int a = std::stoi(from), b = std::stoi(to);
        const int step = a <= b ? 1 : -1;
        for (int v = a;; v += step) {
            out.push_back(std::to_string(v));
            if (v == b) break;
        }
        return true;
    }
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
        for (const auto& choice : choices) {
            for (const auto& rest : tails) out.push_back(head + choice + rest);
        }
        return;
    }
    out.push_back(text);
}

}  // namespace

NameSpec ReadSpec(const std::string& key) {
    if (key.starts_with("?~")) return {key.substr(2), true};
    return {key, false};
}

bool GlobMatches(std::string_view name, std::string_view glob) {
    return Match(name, 0, glob, 0, true).has_value();
}

std::vector<std::string> Alternatives(const std::string& spec) {
    std::vector<std::string> out;
    if (spec.find('{') != std::string::npos) {
        Expand(spec, out);
        return out;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = spec.find(',', start);
        out.push_back(spec.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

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
    if (!atEnd) {
        const auto end = Match(name, 0, glob, 0, false);
        return end ? name.substr(*end) : name;
    }
    for (std::size_t start = 0; start <= name.size(); ++start) {
        if (Match(name, start, glob, 0, true)) return name.substr(0, start);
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

}  // namespace tessaly::patch
