/*
 * Builds the menu text for one display name and writes the same text to up to two streams.
 * WriteMenuEntries chooses between a single item, one ready-made line and a popup around several
 * lines. A popup title comes from MenuLabel, which splits the name by a regular expression and has
 * ShortenLongName limit the part in parentheses. Lengths are counted in UTF-8 code points, so a
 * cut does not split a character.
 */
#include "output/menu_entries.hpp"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdint>
#include <memory>
#include <ostream>

namespace korvane {
namespace {

// Number of code points in UTF-8 text, and the byte length of its first `count` code points.
std::size_t codePoints(std::string_view text) {
    std::size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx; counting the other bytes counts the
    // characters.
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

std::size_t bytesOfFirst(std::string_view text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // Here `i` is where code point number `count` starts, so the bytes before it are
            // exactly the first `count`. A shorter text gives its full size.
            if (seen == count) return i;
            ++seen;
        }
    }
    return text.size();
}

struct LabelPattern {
    pcre2_code* code = nullptr;
    std::uint32_t shortGroup = 0;
    std::uint32_t longGroup = 0;
};

const LabelPattern& labelPattern() {
    static const LabelPattern pattern = [] {
        LabelPattern p;
        int error = 0;
        PCRE2_SIZE offset = 0;
        // ShortName runs to the last ASCII letter, digit or underscore before the first "(".
        // LongName is set only if the text ends in ")": "UART (Serial Port)" gives "UART" and
        // "Serial Port", while "UART (Serial" gives just "UART".
        static constexpr char kPattern[] =
            "(?<ShortName>^[^(]*[A-Za-z0-9_])((?:[ (]+)?(?<LongName>.*)?(?:\\))$)?";
        p.code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kPattern), PCRE2_ZERO_TERMINATED,
                               PCRE2_UTF, &error, &offset, nullptr);
        p.shortGroup = static_cast<std::uint32_t>(
            pcre2_substring_number_from_name(p.code, reinterpret_cast<PCRE2_SPTR>("ShortName")));
        p.longGroup = static_cast<std::uint32_t>(
            pcre2_substring_number_from_name(p.code, reinterpret_cast<PCRE2_SPTR>("LongName")));
        return p;
    }();
    return pattern;
}

std::string group(pcre2_match_data* data, int matched, std::uint32_t number,
                  std::string_view subject) {
    // PCRE2 returns the highest group that matched plus one, so higher groups have no valid
    // offsets; a lower group that took no part is marked PCRE2_UNSET.
    if (matched <= static_cast<int>(number)) return {};
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
    if (ovector[2 * number] == PCRE2_UNSET) return {};
    return std::string(
        subject.substr(ovector[2 * number], ovector[2 * number + 1] - ovector[2 * number]));
}

}  // namespace

std::string ShortenLongName(std::string_view text) {
    if (codePoints(text) <= 50) {
        return std::string(text);
    }
    std::size_t cut = 47;
    // Looks for the last blank at index 47 down to 2 and cuts there; without one the text is cut
    // hard at 47. With "..", the result has at most 49 code points.
    for (std::size_t k = 47; k >= 2; --k) {
        const std::size_t at = bytesOfFirst(text, k);
        if (at < text.size() && text[at] == ' ') {
            cut = k;
            break;
        }
    }
    return std::string(text.substr(0, bytesOfFirst(text, cut))) + "..";
}

std::string MenuLabel(std::string_view displayName) {
    const LabelPattern& pattern = labelPattern();
    std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
        pcre2_match_data_create_from_pattern(pattern.code, nullptr), &pcre2_match_data_free);
    const int matched = pcre2_match(pattern.code, reinterpret_cast<PCRE2_SPTR>(displayName.data()),
                                    displayName.size(), 0, 0, data.get(), nullptr);
    // Negative covers matching errors such as invalid UTF-8 as well as a name with no usable
    // character before its first "("; the label is then empty.
    if (matched < 0) {
        return {};
    }
    const std::string shortName = group(data.get(), matched, pattern.shortGroup, displayName);
    const std::string longName = group(data.get(), matched, pattern.longGroup, displayName);
    const std::string shortened = ShortenLongName(longName);
    // A long name that is empty or merely repeats the short one is left out; otherwise the label
    // reads "UART;Serial Port".
    if (!shortened.empty() && longName != shortName) {
        return shortName + ";" + shortened;
    }
    return shortName;
}

std::string QuoteForMenu(std::string_view text) {
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '"') out += '"';
    }
    return out;
}

void WriteMenuEntries(const std::string& displayName, bool simpleMenu,
                      const std::vector<std::string>& menuLines, int menuIndent, std::ostream* men,
                      std::ostream* m) {
    const std::string indent(static_cast<std::size_t>(menuIndent < 0 ? 0 : menuIndent), ' ');
    std::string text;
    if (simpleMenu) {
        const std::string quoted = QuoteForMenu(displayName);
        // The name sits in a string inside the command string, so its quotes are doubled:
        // `menuitem "X" "per , ""X"""`.
        text = indent + "menuitem \"" + quoted + "\" \"per , \"\"" + quoted + "\"\"\"\n";
    } else if (menuLines.size() == 1) {
        // A single line needs no popup and is passed on as it is, without added indentation.
        text = menuLines.front();
    } else if (!menuLines.empty()) {
        text = indent + "popup \"" + QuoteForMenu(MenuLabel(displayName)) + "\"\n" + indent +
               "(\n";
        // Lines must bring their own line ends; only four more blanks are put before each.
        for (const auto& line : menuLines) text += "    " + line;
        text += indent + ")\n";
    }
    if (men != nullptr) *men << text;
    if (m != nullptr) *m << text;
}

}  // namespace korvane
