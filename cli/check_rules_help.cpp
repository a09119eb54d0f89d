/*
 * Builds the rules section of the check help as one string: for each rule in the table of
 * tessaly::SvdChecker it writes the identifier, pads it to the text column and passes severity,
 * finding and fix to the wrapper as one text. The wrapper is told how much of the line the entry
 * already fills, so the first line breaks at the same width as the later ones.
 */
#include "check_rules_help.hpp"

#include <sstream>
#include <string_view>

#include "tessaly/svd_checker.hpp"

namespace korvane::cli {
namespace {

// The help's layout: entries start after two blanks, their texts in column 31, as CLI11 sets
// the options; continuation lines are indented to the text.
constexpr std::size_t kTextColumn = 30;
constexpr std::size_t kWidth = 100;

void AppendWrapped(std::ostringstream& out, std::string_view text, std::size_t column) {
    std::size_t used = column;
    bool first = true;
    while (!text.empty()) {
        const std::size_t blank = text.find(' ');
        const std::string_view word = text.substr(0, blank);
        text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
        if (word.empty()) continue;
        // The 1 is the blank before the word, so a line may fill all 100 columns. A longer word is
        // written whole.
        if (!first && used + 1 + word.size() > kWidth) {
            out << '\n' << std::string(kTextColumn, ' ');
            used = kTextColumn;
            first = true;
        }
        if (!first) {
            out << ' ';
            ++used;
        }
        out << word;
        used += word.size();
        first = false;
    }
}

}  // namespace

std::string CheckRulesHelp() {
    std::ostringstream out;
    out << "\nRules:\n";
    for (const tessaly::CheckRule& rule : tessaly::SvdChecker::Rules()) {
        std::string entry = "  " + std::string(rule.id);
        // An identifier of 26 characters makes an entry of 28 and gets 2 blanks; a longer one also
        // gets 2, and its text starts further right.
        entry += std::string(entry.size() + 2 > kTextColumn ? 2 : kTextColumn - entry.size(), ' ');
        out << entry;
        const std::string text = std::string(tessaly::SvdChecker::SeverityName(rule.severity)) +
                                 ": " + std::string(rule.finds) +
                                 ". Fix: " + std::string(rule.fix) + ".";
        AppendWrapped(out, text, entry.size());
        out << '\n';
    }
    return out.str();
}

}  // namespace korvane::cli
