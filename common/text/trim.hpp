#pragma once

#include <string_view>

namespace korvane {

// Three rules, named by what they remove, since texts from different places need different ones.

/// `text` without leading and trailing " " (blanks only).
std::string_view TrimSpaces(std::string_view text);

/// `text` without leading and trailing XML white space: " ", tab, LF and CR.
std::string_view TrimXmlWhiteSpace(std::string_view text);

/// `text` without leading and trailing C white space: XML white space, vertical tab and form feed.
std::string_view TrimWhiteSpace(std::string_view text);

}  // namespace korvane
