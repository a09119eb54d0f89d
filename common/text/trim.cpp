#include "text/trim.hpp"

namespace korvane {
namespace {

// A plain loop over a predicate: `find_first_not_of` searches the set once per character, and
// trimming runs on every text that is written.
template <typename IsRemoved>
std::string_view Trim(std::string_view text, IsRemoved isRemoved) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isRemoved(text[first])) ++first;
    while (last > first && isRemoved(text[last - 1])) --last;
    return text.substr(first, last - first);
}

}  // namespace

std::string_view TrimSpaces(std::string_view text) {
    return Trim(text, [](char c) { return c == ' '; });
}

std::string_view TrimXmlWhiteSpace(std::string_view text) {
    return Trim(text, [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

std::string_view TrimWhiteSpace(std::string_view text) {
    return Trim(text, [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

}  // namespace korvane
