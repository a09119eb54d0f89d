/*
 * Turns a subsystem's display name and its collected menu lines into menu file text. The simple
 * menu gets one item that repeats the quoted name in its command, whatever the collected lines
 * are. Otherwise a popup is labelled with the short name and a shortened long name, and its text
 * passes through the quoting last. With no collected lines, nothing is written.
 */
#include "render/tree/menu_entries.hpp"

#include <array>
#include <ostream>

#include "text/ascii_text.hpp"
#include "pattern/compiled_pattern.hpp"
#include "render/indented_writer.hpp"

namespace korvane {
namespace {

// Number of code points in UTF-8 text, and the byte length of its first `count` code points.
std::size_t codePoints(std::string_view text) {
    std::size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "é" counts once although
    // it takes two bytes.
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

std::size_t bytesOfFirst(std::string_view text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // The start of the next code point is the length of those before it, so a cut here
            // never splits a character.
            if (seen == count) return i;
            ++seen;
        }
    }
    return text.size();
}

}  // namespace

std::string ShortenLongName(std::string_view text) {
    if (codePoints(text) <= 50) {
        return std::string(text);
    }
    std::size_t cut = 47;
    // Here k is the number of characters kept, and the blank right after them is dropped. If the
    // last blank up to index 47 is at index 40, 40 characters stay and the result has 42.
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
    // Groups: 1 ShortName, 2 the optional tail, 3 LongName.
    static const CompiledPattern label(
        "(?<ShortName>^[^(]*[A-Za-z0-9_])((?:[ (]+)?(?<LongName>.*)?(?:\\))$)?");
    std::array<MatchSpan, 4> groups;
    // A name with no letter, digit or underscore before its first parenthesis does not match and
    // gets an empty label.
    if (label.Find(displayName, 0, groups) != MatchStatus::Matched) {
        return {};
    }
    const auto text = [&](const MatchSpan& g) {
        return g.IsSet() ? std::string(displayName.substr(g.begin, g.end - g.begin))
                         : std::string();
    };
    const std::string shortName = text(groups[1]);
    const std::string longName = text(groups[3]);
    const std::string shortened = ShortenLongName(longName);
    // The full long name is compared, not the shortened one, so "UART (UART)" gives just "UART".
    if (!shortened.empty() && longName != shortName) {
        return shortName + ";" + shortened;
    }
    return shortName;
}

std::string QuoteForMenu(std::string_view text) {
    std::string out;
    for (char c : ToLineText(text)) {
        out += c;
        if (c == '"') out += '"';
    }
    return out;
}

void WriteMenuEntries(const std::string& displayName, bool simpleMenu,
                      const std::vector<std::string>& menuLines, int menuIndent, std::ostream* men,
                      std::ostream* m) {
    IndentedWriter out(men, m, menuIndent);
    if (simpleMenu) {
        const std::string quoted = QuoteForMenu(displayName);
        // Quotes inside the command string are doubled: UART gives menuitem "UART" "per ,
        // ""UART""".
        out.Line("menuitem \"" + quoted + "\" \"per , \"\"" + quoted + "\"\"\"\n");
    } else if (menuLines.size() == 1) {
        out.Text(menuLines.front());
    } else if (!menuLines.empty()) {
        out.Line("popup \"" + QuoteForMenu(MenuLabel(displayName)) + "\"\n");
        out.Line("(\n");
        // The lines stand at the depth of the menu; inside the popup they go one step deeper.
        for (const auto& line : menuLines) out.Text(std::string(IndentedWriter::kStep, ' ') + line);
        out.Line(")\n");
    }
}

}  // namespace korvane
