#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

/// At most 50 characters: a longer text is cut at its last blank within the first 47 characters
/// (or at 47 characters when it has none there) and ".." is appended.
std::string ShortenLongName(std::string_view text);

/// The popup label of a display name such as "UART (Universal ...)": "UART;Universal ...", the
/// long part shortened; the short name alone when there is no distinct long part.
std::string MenuLabel(std::string_view displayName);

/// Writes the menu entries of one top-level subsystem to the menu file and the M file (each when
/// present) at `menuIndent` blanks: one plain item in the simple menu, else a popup around the
/// tree writer's `menuLines` (or the single line alone).
void WriteMenuEntries(const std::string& displayName, bool simpleMenu,
                      const std::vector<std::string>& menuLines, int menuIndent, std::ostream* men,
                      std::ostream* m);

/// `text` on one line (ToLineText) with every double quote written twice, as quoted menu
/// strings need it.
std::string QuoteForMenu(std::string_view text);

}  // namespace korvane
