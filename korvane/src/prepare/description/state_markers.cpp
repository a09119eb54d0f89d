#include "prepare/description/state_markers.hpp"

#include "pattern/compiled_pattern.hpp"

namespace korvane {
namespace {

// One value marker written in prose: " 0x1F:", " 8'hFF =", " 10b - ", " 3:" ...
#define KORVANE_STATE_PATTERN                                                                  \
    "\\s+(?:(?:0x[0-9a-fA-F ]+)|(?:[0-9]+'h[0-9a-fA-F]+)|(?:[0-9a-fA-F]+h)|(?:[0-9]+'b[01]+)|" \
    "(?:b[01]+)|(?:[01]+b)|(?:[01_]+)|(?:[0-9]+))\\s*(?::|=| - )(?!\\d)"

// No number starts with white space, so a marker's leading "\s+" always takes a whole run of
// white space, and a marker found inside a run is the marker found at the run's start. The
// "(?<!\s)" guards say just that and spare the matcher from rescanning a long run of blanks
// from every one of its positions (quadratic time that no match limit counts). The matches are
// those of the plain markers: searches start at a run's start or at the search start, and the
// second marker of a pair may also start right where the first ended (after " - ").
const CompiledPattern& StatePattern() {
    static const CompiledPattern pattern("(?<!\\s)" KORVANE_STATE_PATTERN);
    return pattern;
}

// Two markers on one line: the marker, ".*", the marker.
const CompiledPattern& TwoStatesPattern() {
    static const CompiledPattern pattern("(?<!\\s)" KORVANE_STATE_PATTERN
                                         "(?:.*(?<!\\s))?" KORVANE_STATE_PATTERN);
    return pattern;
}

// Each marker ends in a separator of its own (":", "=" or " - "), so a text with fewer than two
// holds no pair; most descriptions are such texts, and counting is far cheaper than matching.
// Each separator is searched for on its own: the searches skip the prose between many bytes at
// a time.
bool HasTwoSeparators(std::string_view text) {
    std::size_t separators = 0;
    const auto reachesTwo = [&](char separator, auto counts) {
        for (std::size_t at = text.find(separator); at != std::string_view::npos;
             at = text.find(separator, at + 1)) {
            if (counts(at) && ++separators == 2) return true;
        }
        return false;
    };
    const auto always = [](std::size_t) { return true; };
    const auto betweenBlanks = [&](std::size_t at) {
        return at > 0 && at + 1 < text.size() && text[at - 1] == ' ' && text[at + 1] == ' ';
    };
    return reachesTwo(':', always) || reachesTwo('=', always) || reachesTwo('-', betweenBlanks);
}

}  // namespace

const char* const kStateMarkerPattern = KORVANE_STATE_PATTERN;

#undef KORVANE_STATE_PATTERN

std::optional<std::vector<std::size_t>> FindStateMarkerStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    for (std::size_t from = 0;;) {
        MatchSpan match;
        // The rest of the text alone, so that the guard does not look behind the search start.
        const MatchStatus status = StatePattern().Find(text.substr(from), 0, match);
        if (status == MatchStatus::LimitExceeded) return std::nullopt;
        if (status == MatchStatus::NoMatch) return starts;
        starts.push_back(from + match.begin);
        from += match.end;  // never empty: the marker starts with white space
    }
}

std::optional<bool> HasTwoStateMarkersOnOneLine(std::string_view text) {
    if (!HasTwoSeparators(text)) return false;
    MatchSpan match;
    switch (TwoStatesPattern().Find(text, 0, match)) {
        case MatchStatus::Matched:
            return true;
        case MatchStatus::NoMatch:
            return false;
        case MatchStatus::LimitExceeded:
            break;
    }
    return std::nullopt;
}

}  // namespace korvane
