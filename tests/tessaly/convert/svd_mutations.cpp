/*
 * Makes labelled, damaged copies of SVD and intermediate texts, plus some documents built from
 * nothing, as input for tests of how damage is handled. The edits work on plain text, not on a
 * parsed tree, so that the result may be malformed. FindElement gives the byte positions of an
 * element, and small helpers build an edited copy from them. A helper returns nullopt if the text
 * lacks the element it needs, and the Collector drops such results, so the list that comes back
 * depends on the constructs the text holds. The input text itself is never changed.
 */
#include "svd_mutations.hpp"

#include <array>
#include <utility>

namespace korvane::test {
namespace {

// The character after a tag name must end the name; without this test a search for "field" would
// stop at "<fields>".
bool isTagEnd(char c) { return c == '>' || c == ' ' || c == '/' || c == '\t' || c == '\n'; }

// Start of the next start tag `tag` at or after `from`.
std::size_t findStartTag(std::string_view text, std::string_view tag, std::size_t from) {
    // In "<fields><field>" a search for "field" passes over position 0, because an 's' follows,
    // and returns 8. A tag name cut off by the end of the text does not count as a match.
    const std::string open = "<" + std::string(tag);
    for (std::size_t at = text.find(open, from); at != std::string_view::npos;
         at = text.find(open, at + 1)) {
        const std::size_t after = at + open.size();
        if (after < text.size() && isTagEnd(text[after])) return at;
    }
    return std::string_view::npos;
}

// Replaces the half-open range from `begin` to `end`. With both equal it inserts `with` and
// removes nothing, which the duplicating and inserting edits rely on. Both positions must lie
// within the text, or substr throws.
std::string replaced(std::string_view text, std::size_t begin, std::size_t end,
                     std::string_view with) {
    std::string out(text.substr(0, begin));
    out += with;
    out += text.substr(end);
    return out;
}

// Content of the first <name> child of the element.
std::optional<std::pair<std::size_t, std::size_t>> childName(std::string_view text,
                                                             const ElementSpan& parent) {
    const std::size_t at = text.find("<name>", parent.contentBegin);
    // The bound keeps an element without a name from being given the name of whatever follows it.
    if (at == std::string_view::npos || at >= parent.contentEnd) return std::nullopt;
    const std::size_t end = text.find("</name>", at);
    if (end == std::string_view::npos) return std::nullopt;
    // The 6 is the length of "<name>", so the pair encloses the content alone.
    return std::make_pair(at + 6, end);
}

// Gathers the variants of one text and puts the fixture's label before each description. It holds
// references, so the label and the list must outlive it.
struct Collector {
    const std::string& fixture;
    std::vector<DamagedSvd>& out;
    void add(const std::string& what, std::optional<std::string> text) {
        // An edit that did not apply arrives as nullopt and leaves no entry, which spares the
        // callers a check of their own.
        if (text) out.push_back({fixture + ": " + what, std::move(*text)});
    }
};

std::optional<std::string> deleteElement(std::string_view text, std::string_view tag,
                                         std::size_t occurrence) {
    // Occurrences count from 0 over the whole text, so 1 means the second element of that tag.
    const auto span = FindElement(text, tag, occurrence);
    if (!span) return std::nullopt;
    return replaced(text, span->begin, span->end, "");
}

std::optional<std::string> duplicateElement(std::string_view text, std::string_view tag,
                                            std::size_t occurrence) {
    const auto span = FindElement(text, tag, occurrence);
    if (!span) return std::nullopt;
    // The copy goes directly behind the original, which leaves two neighbours with the same
    // content and hence the same name.
    return replaced(text, span->end, span->end, text.substr(span->begin, span->end - span->begin));
}

// Swaps the element with the sibling element that follows it, if there is one.
std::optional<std::string> swapWithNext(std::string_view text, std::string_view tag,
                                        std::size_t occurrence) {
    const auto span = FindElement(text, tag, occurrence);
    if (!span) return std::nullopt;
    const std::size_t next = text.find_first_not_of(" \t\r\n", span->end);
    // A closing tag means that the element is the last child; comments, declarations and
    // processing instructions are not elements either. In these cases there is nothing to swap
    // with.
    if (next == std::string_view::npos || text[next] != '<' || next + 1 >= text.size() ||
        text[next + 1] == '/' || text[next + 1] == '!' || text[next + 1] == '?') {
        return std::nullopt;
    }
    std::size_t nameEnd = next + 1;
    while (nameEnd < text.size() && !isTagEnd(text[nameEnd])) ++nameEnd;
    const std::string_view nextTag = text.substr(next + 1, nameEnd - next - 1);
    // FindElement wants an occurrence number, not a position, so the start tags of the same name
    // before `next` are counted. npos is larger than any position and ends the loop too.
    std::size_t index = 0;
    for (std::size_t at = findStartTag(text, nextTag, 0); at < next;
         at = findStartTag(text, nextTag, at + 1)) {
        ++index;
    }
    const auto second = FindElement(text, nextTag, index);
    if (!second || second->begin != next) return std::nullopt;
    // The parts are joined as: text before, second element, gap between them, first element, rest.
    // The gap stays in place, so "<a/> <b/>" becomes "<b/> <a/>".
    std::string out(text.substr(0, span->begin));
    out += text.substr(second->begin, second->end - second->begin);
    out += text.substr(span->end, second->begin - span->end);
    out += text.substr(span->begin, span->end - span->begin);
    out += text.substr(second->end);
    return out;
}

std::optional<std::string> renameChild(std::string_view text, std::string_view parent,
                                       std::size_t occurrence, std::string_view name) {
    const auto span = FindElement(text, parent, occurrence);
    if (!span) return std::nullopt;
    const auto at = childName(text, *span);
    if (!at) return std::nullopt;
    // The name goes in as it stands, without escaping, so a character reference in it is left for
    // the XML parser to decode.
    return replaced(text, at->first, at->second, name);
}

// Replaces the content of the first `child` element inside the element.
std::optional<std::string> replaceChild(std::string_view text, std::string_view parent,
                                        std::size_t occurrence, std::string_view child,
                                        std::string_view content) {
    const auto span = FindElement(text, parent, occurrence);
    if (!span) return std::nullopt;
    // The view ends with the element but still starts at 0, so positions and occurrence numbers
    // found in it hold for the whole text as well.
    const std::string_view inner = text.substr(0, span->contentEnd);
    std::size_t index = 0;
    for (std::size_t at = findStartTag(inner, child, 0); at != std::string_view::npos;
         at = findStartTag(inner, child, at + 1)) {
        // The first match at or behind the start of the content is the wanted child; earlier ones
        // only raise the index that ReplaceContent needs.
        if (at >= span->contentBegin) return ReplaceContent(text, child, index, content);
        ++index;
    }
    return std::nullopt;
}

std::optional<std::string> nameOf(std::string_view text, std::string_view parent,
                                  std::size_t occurrence) {
    const auto span = FindElement(text, parent, occurrence);
    if (!span) return std::nullopt;
    const auto at = childName(text, *span);
    if (!at) return std::nullopt;
    // This is the raw text between the tags, with references not decoded, so it can be written
    // back as a derivedFrom value unchanged.
    return std::string(text.substr(at->first, at->second - at->first));
}

// Sets derivedFrom on the element's start tag (replacing one it has).
std::optional<std::string> deriveFrom(std::string_view text, std::string_view tag,
                                      std::size_t occurrence, std::string_view target) {
    const auto span = FindElement(text, tag, occurrence);
    if (!span) return std::nullopt;
    // This position lies just behind the tag name, where a new attribute can be inserted:
    // "<register>" becomes "<register derivedFrom=\"X\">".
    const std::size_t tagEnd = span->begin + 1 + tag.size();
    // The search for an old attribute is limited to the start tag, otherwise the attribute of a
    // child element could be changed instead.
    const std::string_view startTag = text.substr(span->begin, span->contentBegin - span->begin);
    const std::size_t old = startTag.find(" derivedFrom=\"");
    std::string out(text);
    if (old != std::string_view::npos) {
        // The searched text with its leading blank and opening quote is 14 characters long, so
        // this is the first character of the value.
        const std::size_t valueBegin = span->begin + old + 14;
        const std::size_t valueEnd = text.find('"', valueBegin);
        return replaced(text, valueBegin, valueEnd, target);
    }
    return replaced(text, tagEnd, tagEnd, " derivedFrom=\"" + std::string(target) + "\"");
}

// These cover prefixes without digits, a sign, empty content, values that need more than 64 bits,
// the first value above 32 bits (4294967296), and text with a wrong digit at its start or end.
constexpr std::array<std::string_view, 9> kBadNumbers = {
    "0x",         "#",  "-1",  "", "99999999999999999999", "0xFFFFFFFFFFFFFFFFFF",
    "4294967296", "zz", "0x1G"};

// DamagedVariants writes the bad numbers into the first element of each of these tags.
constexpr std::array<std::string_view, 13> kNumberTags = {
    "baseAddress",  "addressOffset", "size",  "bitOffset", "bitWidth",       "lsb", "msb", "dim",
    "dimIncrement", "resetValue",    "value", "width",     "addressUnitBits"};

}  // namespace

// Finds an element by scanning for its tags. Occurrences count from 0 in document order, nested
// ones included. The span runs from '<' of the start tag to behind the closing tag, with the
// content between the two tags. The result is nullopt if there are too few such elements, or if
// the start tag or the matching closing tag is incomplete. A '>' inside an attribute value would
// be taken as the end of the tag, so the text must not hold one there.
std::optional<ElementSpan> FindElement(std::string_view text, std::string_view tag,
                                       std::size_t occurrence) {
    std::size_t at = findStartTag(text, tag, 0);
    for (std::size_t i = 0; i < occurrence && at != std::string_view::npos; ++i) {
        at = findStartTag(text, tag, at + 1);
    }
    if (at == std::string_view::npos) return std::nullopt;
    const std::size_t startEnd = text.find('>', at);
    if (startEnd == std::string_view::npos) return std::nullopt;
    ElementSpan span;
    span.begin = at;
    span.contentBegin = startEnd + 1;
    // A self-closing element has no content, so the content positions and the end all fall behind
    // "/>".
    if (text[startEnd - 1] == '/') {
        span.contentEnd = span.contentBegin;
        span.end = span.contentBegin;
        return span;
    }
    const std::string close = "</" + std::string(tag) + ">";
    // Clusters can hold clusters, so the first closing tag need not be the right one. For
    // "<cluster><cluster></cluster></cluster>" the depth goes 1, 2, 1, 0 and the span ends at the
    // second closing tag.
    std::size_t depth = 1;
    std::size_t from = span.contentBegin;
    while (true) {
        const std::size_t nextOpen = findStartTag(text, tag, from);
        const std::size_t nextClose = text.find(close, from);
        if (nextClose == std::string_view::npos) return std::nullopt;
        // If no further start tag exists, `nextOpen` is npos, which is never below `nextClose`, so
        // the closing branch runs.
        if (nextOpen < nextClose) {
            const std::size_t openEnd = text.find('>', nextOpen);
            // A self-closing element of the same tag has no closing tag to wait for and must not
            // raise the depth.
            if (openEnd != std::string_view::npos && text[openEnd - 1] != '/') ++depth;
            from = nextOpen + 1;
            continue;
        }
        if (--depth == 0) {
            span.contentEnd = nextClose;
            span.end = nextClose + close.size();
            return span;
        }
        from = nextClose + 1;
    }
}

// Changes only what lies between the tags; the start tag keeps its attributes.
std::optional<std::string> ReplaceContent(std::string_view text, std::string_view tag,
                                          std::size_t occurrence, std::string_view content) {
    const auto span = FindElement(text, tag, occurrence);
    if (!span) return std::nullopt;
    return replaced(text, span->contentBegin, span->contentEnd, content);
}

// Applies the whole range of edits to one SVD text, each to the undamaged text, so a variant
// usually carries a single kind of damage. The label does more than name the results: its prefix
// decides how many edits are made, and its length selects the share of bad numbers.
std::vector<DamagedSvd> DamagedVariants(const std::string& label, const std::string& text) {
    std::vector<DamagedSvd> out;
    Collector add{label, out};
    // The two examples hold every construct and get every mutation; the others a share.
    const bool full = label.rfind("examples/", 0) == 0;

    // Cut off at evenly spread points, some inside tags, some between them.
    constexpr std::size_t kCuts = 10;
    // Dividing by kCuts + 1 leaves out both ends: a text of 1100 bytes is cut at 100, 200 and so
    // on up to 1000, never at its full length.
    for (std::size_t k = 1; k <= kCuts; ++k) {
        const std::size_t at = text.size() * k / (kCuts + 1);
        add.add("cut at " + std::to_string(at), text.substr(0, at));
    }

    // Deleting and swapping act on the first element, duplicating on the second, so a text with a
    // single element of the tag yields no duplicate.
    for (const std::string_view tag : {"peripheral", "register", "field", "cluster",
                                       "enumeratedValue", "fields", "addressOffset", "name"}) {
        const std::string t(tag);
        add.add("delete " + t, deleteElement(text, tag, 0));
        add.add("duplicate " + t, duplicateElement(text, tag, 1));
        add.add("swap " + t, swapWithNext(text, tag, 0));
    }

    // Parts that other parts rely on.
    for (const std::string_view tag :
         {"description", "baseAddress", "bitRange", "bitOffset", "bitWidth", "lsb", "dim",
          "dimIncrement", "dimIndex", "enumeratedValues", "registers", "peripherals", "size",
          "value", "addressBlock"}) {
        add.add("delete " + std::string(tag), deleteElement(text, tag, 0));
    }
    if (full) {
        // Starts at 1 because the first element has already been deleted and swapped above.
        for (std::size_t occurrence = 1; occurrence < 4; ++occurrence) {
            for (const std::string_view tag : {"register", "field", "cluster", "enumeratedValue"}) {
                const std::string t = std::string(tag) + " " + std::to_string(occurrence);
                add.add("delete " + t, deleteElement(text, tag, occurrence));
                add.add("duplicate " + t, duplicateElement(text, tag, occurrence));
                add.add("swap " + t, swapWithNext(text, tag, occurrence));
            }
        }
    }

    // Elements the format does not know, where the reader binds children by name.
    for (const std::string_view parent : {"device", "peripheral", "register", "field", "cluster"}) {
        // The unknown element becomes the first child and holds a <name> and a <size> of its own.
        // A reader that took these for the parent's would get the name X and a size that is no
        // number.
        if (const auto span = FindElement(text, parent, 0)) {
            add.add("unknown element in " + std::string(parent),
                    replaced(text, span->contentBegin, span->contentBegin,
                             "<bogus attr=\"1\"><name>X</name><size>zz</size></bogus>"));
        }
    }

    // Bad numbers.
    for (std::size_t t = 0; t < kNumberTags.size(); ++t) {
        const std::string_view tag = kNumberTags[t];
        for (std::size_t v = 0; v < kBadNumbers.size(); ++v) {
            // Other fixtures run about a quarter of the pairs. With a label of 8 characters and t
            // = 0, the values 0, 4 and 8 are used; the next tag shifts by one. The choice is fixed
            // for a label, but another label length can select other pairs.
            if (!full && (v + t + label.size()) % 4 != 0) continue;
            add.add(std::string(tag) + " = '" + std::string(kBadNumbers[v]) + "'",
                    ReplaceContent(text, tag, 0, kBadNumbers[v]));
        }
    }

    // Numbers the schema takes that sit at the edges of the address space or use scales.
    for (const std::string_view tag : {"baseAddress", "addressOffset", "size", "dimIncrement"}) {
        // An address of 0xFFFFFFFF leaves 32 bits as soon as an offset of 1 is added, and
        // 0xFFFFFFFFFFFFFFFF does the same to 64 bits. "#101" is binary, and the letters in "1t"
        // and "4g" are scales.
        for (const std::string_view edge :
             {"0xFFFFFFFF", "0xFFFFFFFFFFFFFFFF", "0", "1t", "4g", "#101"}) {
            add.add(std::string(tag) + " at edge " + std::string(edge),
                    ReplaceContent(text, tag, 0, edge));
        }
    }
    // The x digits in a binary value stand for either bit, so each of them doubles the number of
    // values the text matches. replaceChild makes sure that the <value> changed is one inside an
    // enumeratedValue.
    for (const std::string_view value :
         {"0xFFFFFFFFFFFFFFFF", "#1x1x1x1x1x1x1x1x1x", "99999999999999999999", "-1", "#", "0x"}) {
        add.add("enumerated value " + std::string(value),
                replaceChild(text, "enumeratedValue", 0, "value", value));
    }
    // The lambda is called on the spot, so that a text without enumerated values can return
    // nullopt and be dropped like any other edit.
    add.add("enumerated value repeated", [&]() -> std::optional<std::string> {
        const auto first = FindElement(text, "enumeratedValue", 0);
        if (!first) return std::nullopt;
        const auto value = std::string(text.substr(first->begin, first->end - first->begin));
        std::string many;
        // With the original in front, 51 entries of the same name and value stand in a row.
        for (int i = 0; i < 50; ++i) many += value;
        return replaced(text, first->end, first->end, many);
    }());

    // Array extremes.
    for (const std::string_view dim : {"0", "1", "300", "100000000"}) {
        // The sizes run from no element and a single one to a hundred million, where making every
        // copy would cost far too much time and memory.
        add.add("dim = " + std::string(dim), ReplaceContent(text, "dim", 0, dim));
    }
    // An increment of 0 puts all elements at the same address. With 0x80000000 the element of
    // index 2 already lies at 0x100000000, beyond 32 bits.
    for (const std::string_view increment : {"0", "0xFFFFFFFF", "0x80000000"}) {
        add.add("dimIncrement = " + std::string(increment),
                ReplaceContent(text, "dimIncrement", 0, increment));
    }
    // "Z-A" and "9-0" run backwards, "0-4294967295" stands for 2^32 names, and short lists such as
    // "a,b" need not agree with dim. Each index is tried twice: inserted behind the first
    // dimIncrement, and in place of a dimIndex already there.
    for (const std::string_view index : {"A-Z", "Z-A", "9-0", "0-4294967295", "a,b", "x"}) {
        if (const auto span = FindElement(text, "dimIncrement", 0)) {
            add.add("dimIndex = " + std::string(index),
                    replaced(text, span->end, span->end,
                             "<dimIndex>" + std::string(index) + "</dimIndex>"));
        }
        add.add("dimIndex := " + std::string(index), ReplaceContent(text, "dimIndex", 0, index));
    }

    // Bit positions out of range or reversed.
    for (const std::string_view range : {"[7:3]", "[3:7]", "[49:0]", "[31:32]", "[63:63]", "[]"}) {
        // "[7:3]" is in order; "[3:7]" and "[31:32]" are reversed; "[49:0]" and "[63:63]" reach
        // beyond a 32-bit register; "[]" holds no numbers.
        add.add("bitRange = " + std::string(range), ReplaceContent(text, "bitRange", 0, range));
    }
    // 31 is the last bit of a 32-bit register and 32 the first one outside it.
    for (const std::string_view offset : {"31", "32", "63", "4294967295"}) {
        add.add("bitOffset = " + std::string(offset), ReplaceContent(text, "bitOffset", 0, offset));
    }
    // 4294967295 is the largest 32-bit number, so adding an offset of 1 or more to this width no
    // longer fits in 32 bits.
    for (const std::string_view width : {"0", "32", "33", "64", "4294967295"}) {
        add.add("bitWidth = " + std::string(width), ReplaceContent(text, "bitWidth", 0, width));
    }
    // Both variants build on the text whose lsb is already 20: msb 4 puts the ends in the wrong
    // order, msb 4000 gives a field of 3981 bits.
    if (const auto lsb = ReplaceContent(text, "lsb", 0, "20")) {
        add.add("lsb above msb", ReplaceContent(*lsb, "msb", 0, "4"));
        add.add("msb 4000", ReplaceContent(*lsb, "msb", 0, "4000"));
    }

    // Hostile names where they reach file names, labels and paths.
    const std::string longName(3000, 'N');
    for (const std::string_view parent :
         {"peripheral", "register", "field", "cluster", "device", "enumeratedValue"}) {
        // Names with path parts, quotes, UTF-8 letters, a placeholder and character references
        // that decode to line breaks and tabs. One literal is split after \x9C because a hex
        // escape takes in every hex digit that follows, and the "be" of the next part would count
        // as such.
        for (const std::string_view name :
             {std::string_view("a\"b'"), std::string_view(".."), std::string_view("../../escape"),
              std::string_view("/tmp/absolute"), std::string_view("x/y\\z"),
              std::string_view("\xC3\x9C"
                               "ber\xE2\x82\xAC"),
              std::string_view(longName), std::string_view(""), std::string_view("%s"),
              std::string_view("&lt;&amp;&gt;"), std::string_view("A&#10;B"),
              std::string_view("A&#13;&#10;&#9;B")}) {
            // Keeps the 3000 letters out of the label, which is meant to be read in test output.
            const std::string shown = name.size() > 20 ? "<long>" : std::string(name);
            add.add(std::string(parent) + " named '" + shown + "'",
                    renameChild(text, parent, 0, name));
        }
    }
    add.add("groupName '../..'", ReplaceContent(text, "groupName", 0, "../.."));
    add.add("groupName with a line break", ReplaceContent(text, "groupName", 0, "G&#10;\"x\""));
    // The references decode to real line breaks, while the quotes, the tab and the backslash stand
    // in the text as they are, so both ways of getting special characters into a description are
    // covered.
    for (std::size_t occurrence = 0; occurrence < 4; ++occurrence) {
        add.add("description " + std::to_string(occurrence) + " with quotes and line breaks",
                ReplaceContent(text, "description", occurrence,
                               "say \"hi\"&#10;&#13;0: a, 1: b\t\"&#10;\"\\"));
    }
    // The text ends in a character of two UTF-8 bytes, so the long content is not pure ASCII.
    add.add("long description",
            ReplaceContent(text, "description", 2, std::string(20000, 'd') + " \xC3\xA9"));

    // derivedFrom to missing, self and cyclic targets.
    for (const std::string_view tag : {"peripheral", "register", "field", "cluster"}) {
        const std::string t(tag);
        // The target is well formed but no element bears it, unlike the empty target in the next
        // variant.
        add.add(t + " derived from a missing one", deriveFrom(text, tag, 0, "NO_SUCH.THING"));
        add.add(t + " derived from ''", deriveFrom(text, tag, 0, ""));
        if (const auto self = nameOf(text, tag, 0)) {
            add.add(t + " derived from itself", deriveFrom(text, tag, 0, *self));
        }
        const auto first = nameOf(text, tag, 0);
        const auto second = nameOf(text, tag, 1);
        if (first && second) {
            // The cycle takes two edits: the first element derives from the second, then the
            // second from the first in the text already changed. Only attributes change, so
            // occurrence 1 still means the same element.
            if (const auto one = deriveFrom(text, tag, 0, *second)) {
                add.add(t + " derivation cycle", deriveFrom(*one, tag, 1, *first));
            }
        }
    }
    add.add("enumeratedValues derived from a missing one",
            deriveFrom(text, "enumeratedValues", 0, "a.b.c.d"));
    return out;
}

// Does for the intermediate format what DamagedVariants does for SVD. Most data there sits in
// attributes, so a helper of its own edits these, while element content and whole elements go
// through the shared functions.
std::vector<DamagedSvd> DamagedIntermediateVariants(const std::string& label,
                                                    const std::string& text) {
    std::vector<DamagedSvd> out;
    Collector add{label, out};
    const auto attribute = [&](std::string_view name, std::size_t occurrence,
                               std::string_view value) -> std::optional<std::string> {
        // The leading blank makes the whole attribute name count: " size=\"" does not match inside
        // an attribute whose name merely ends in "size".
        const std::string key = " " + std::string(name) + "=\"";
        std::size_t at = text.find(key);
        for (std::size_t i = 0; i < occurrence && at != std::string::npos; ++i) {
            at = text.find(key, at + 1);
        }
        if (at == std::string::npos) return std::nullopt;
        const std::size_t begin = at + key.size();
        // The old value ends at the next quote. There has to be one, since npos would make the
        // substr in `replaced` throw.
        return replaced(text, begin, text.find('"', begin), value);
    };
    struct Edit {
        std::string_view attribute;
        std::vector<std::string_view> values;
    };
    // The last offset has more than 16 digits and yet the value 1, so digits alone do not tell
    // whether a number fits. "63:0" is exactly 64 bits wide, "64:0" is one bit more, and "0:31"
    // has its ends reversed.
    const std::vector<Edit> edits = {
        {"offset", {"0x", "", "x", "0xFFFFFFFFFFFFFFFFF", "0x-1", "0x00000000000000000000001"}},
        {"size", {"0", "-1", "4294967296", "99999999999999999999", "x"}},
        {"range", {"99999:0", "0:31", "31", "a:b", "4294967296:0", "64:0", "63:0", ":"}},
        {"access", {"", "bogus", "read-write&#10;"}},
        {"Name", {"A&#10;B", "a&quot;b'", "A&#9;&#13;B", "..", "../../x", "/abs", "\xC3\x9C"}},
        {"base", {"0x", "0xFFFFFFFFFFFFFFFFFF", "", "g"}},
        {"id", {"", "xml99", "../x"}},
    };
    for (const Edit& edit : edits) {
        for (const std::string_view value : edit.values) {
            // The first two attributes of a name may belong to different kinds of element, so both
            // are edited.
            for (std::size_t occurrence = 0; occurrence < 2; ++occurrence) {
                add.add(std::string(edit.attribute) + "[" + std::to_string(occurrence) + "]='" +
                            std::string(value) + "'",
                        attribute(edit.attribute, occurrence, value));
            }
        }
    }
    // 18446744073709551616 is 2^64, the first number that no longer fits in 64 bits; 4294967296 is
    // the same for 32 bits.
    for (const std::string_view value :
         {"18446744073709551616", "-1", "", "0x", "99999999999999999999", "4294967296"}) {
        add.add("Value '" + std::string(value) + "'", ReplaceContent(text, "Value", 0, value));
    }
    for (const std::string_view tag :
         {"ShortName", "LongName", "Description", "Access", "RGAccess", "DerivedFrom"}) {
        // Each text element gets line breaks, a tab, a quote, empty content, a character outside
        // ASCII and a parent directory name in turn.
        for (const std::string_view value :
             {std::string_view("A&#10;B\"c"), std::string_view("A&#10;B"),
              std::string_view("A&#13;&#9;B"), std::string_view(""),
              std::string_view("\xE2\x82\xAC"), std::string_view("..")}) {
            add.add(std::string(tag) + " '" + std::string(value) + "'",
                    ReplaceContent(text, tag, 0, value));
        }
    }
    for (const std::string_view tag :
         {"Slice", "SubSlices", "Register", "Field", "Entry", "Module", "SubSystem", "id"}) {
        // Deleting takes away something other parts may refer to; duplicating gives two elements
        // that carry the same names and ids.
        add.add("delete " + std::string(tag), deleteElement(text, tag, 0));
        add.add("duplicate " + std::string(tag), duplicateElement(text, tag, 0));
    }
    constexpr std::size_t kCuts = 6;
    for (std::size_t k = 1; k <= kCuts; ++k) {
        // A text of 700 bytes is cut at 100, 200 and so on up to 600.
        const std::size_t at = text.size() * k / (kCuts + 1);
        add.add("cut at " + std::to_string(at), text.substr(0, at));
    }
    return out;
}

// Builds damage that editing a fixture cannot give: extreme nesting, huge arrays, entities and
// input that is no XML at all. Apart from the last three, the documents come from the `device`
// lambda, so a change to its first or last line also affects the offsets 39 and 10 used below.
std::vector<DamagedSvd> HandMadeDamage() {
    const auto device = [](const std::string& registers) {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
               "<device schemaVersion=\"1.3\"><name>DMG</name><version>1</version>"
               "<description>d</description><addressUnitBits>8</addressUnitBits>"
               "<width>32</width><size>32</size><peripherals><peripheral><name>P</name>"
               "<baseAddress>0x40000000</baseAddress><registers>" +
               registers + "</registers></peripheral></peripherals></device>\n";
    };
    const std::string reg =
        "<register><name>R</name><description>r</description><addressOffset>0</addressOffset>"
        "<fields><field><name>F</name><bitRange>[3:0]</bitRange></field></fields></register>";
    // Opens `depth` clusters inside each other, puts one register into the innermost and closes
    // them all. With a `dim` text every cluster becomes an array and its name gets the placeholder
    // for the index.
    const auto nested = [&](std::size_t depth, const std::string& dim) {
        std::string text;
        for (std::size_t i = 0; i < depth; ++i) {
            text += "<cluster>" + dim + "<name>C" + std::to_string(i) + (dim.empty() ? "" : "%s") +
                    "</name><description>c</description><addressOffset>0x4</addressOffset>";
        }
        text += reg;
        for (std::size_t i = 0; i < depth; ++i) text += "</cluster>";
        return text;
    };
    std::vector<DamagedSvd> out;
    // A reader that calls itself for each level needs stack for each of them, so the depth grows
    // from a plausible 40 to 3000.
    out.push_back({"clusters nested 40 deep", device(nested(40, ""))});
    out.push_back({"clusters nested 300 deep", device(nested(300, ""))});
    out.push_back({"clusters nested 3000 deep", device(nested(3000, ""))});
    // Every level doubles the copies: 12 levels of two give 2^12 = 4096 registers from one short
    // text.
    out.push_back({"arrays of two nested 12 deep",
                   device(nested(12, "<dim>2</dim><dimIncrement>0x40</dimIncrement>"))});
    std::string deepExtension;
    for (int i = 0; i < 200; ++i) deepExtension += "<x>";
    for (int i = 0; i < 200; ++i) deepExtension += "</x>";
    std::string extended = device(reg);
    // The document ends in "</device>" and a line break, 10 characters, so the extensions become
    // the last child of the device.
    extended.insert(extended.size() - 10,
                    "<vendorExtensions>" + deepExtension + "</vendorExtensions>");
    out.push_back({"vendor extensions nested 200 deep", extended});
    // A derives from B and B from A, so following derivedFrom never comes to a cluster without a
    // base. Each also holds a register of its own.
    out.push_back(
        {"cluster derivation cycle",
         device("<cluster derivedFrom=\"B\"><name>A</name><description>a</description>"
                "<addressOffset>0</addressOffset>" +
                reg +
                "</cluster><cluster derivedFrom=\"A\"><name>B</name><description>b</description>"
                "<addressOffset>0x10</addressOffset>" +
                reg + "</cluster>")});
    // At 4 bytes each the array spans 400,000,000 bytes, which from base 0x40000000 still fits in
    // 32 bits. A check of addresses alone would let it pass; the number of elements is what has to
    // be limited.
    out.push_back({"register array of a hundred million",
                   device("<register><dim>100000000</dim><dimIncrement>4</dimIncrement>"
                          "<name>R%s</name><description>r</description>"
                          "<addressOffset>0</addressOffset></register>")});
    // The fields would run up to bit 99,999,999 of a register with 32 bits.
    out.push_back({"field array of a hundred million",
                   device("<register><name>R</name><description>r</description>"
                          "<addressOffset>0</addressOffset><fields><field><dim>100000000</dim>"
                          "<dimIncrement>1</dimIncrement><name>F%s</name>"
                          "<bitOffset>0</bitOffset><bitWidth>1</bitWidth></field></fields>"
                          "</register>")});
    // Rounding this up to bytes in 32 bits wraps: 0xFFFFFFFF + 7 becomes 6, and 6 / 8 is 0. In 64
    // bits it gives 536,870,912 bytes, or 67,108,864 slices of 8 bytes.
    out.push_back({"register 0xFFFFFFFF bits wide",
                   device("<register><name>R</name><description>r</description>"
                          "<addressOffset>0</addressOffset><size>0xFFFFFFFF</size></register>")});
    // substr(39) drops the XML declaration and its line break from the device text. A declaration
    // may stand only at the very start, and the DOCTYPE must come before the root element.
    out.push_back({"entity expanding to a huge text",
                   "<?xml version=\"1.0\"?>\n<!DOCTYPE device [<!ENTITY a \"aaaaaaaaaa\">"
                   "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                   "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                   "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
                   "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
                   "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
                   "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">]>" +
                       device(reg).substr(39)});
    // The description refers to the entity, so a reader that loads external entities would put the
    // content of a local file into it.
    out.push_back({"external entity",
                   "<?xml version=\"1.0\"?>\n<!DOCTYPE device [<!ENTITY x SYSTEM "
                   "\"file:///etc/passwd\">]>" +
                       device("<register><name>R</name><description>&x;</description>"
                              "<addressOffset>0</addressOffset></register>")
                           .substr(39)});
    out.push_back({"empty file", ""});
    out.push_back({"not XML", "peripherals: none\n"});
    // The length is given because a plain literal would end at its first zero byte and leave an
    // empty string.
    out.push_back({"binary zeros", std::string(64, '\0')});
    return out;
}

}  // namespace korvane::test
