#include "text/trim.hpp"

namespace korvane {
namespace {

std::string_view Trim(std::string_view text, std::string_view removed) {
    const auto first = text.find_first_not_of(removed);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(removed) - first + 1);
}

}  // namespace

std::string_view TrimSpaces(std::string_view text) { return Trim(text, " "); }

std::string_view TrimXmlWhiteSpace(std::string_view text) { return Trim(text, " \t\n\r"); }

std::string_view TrimWhiteSpace(std::string_view text) { return Trim(text, " \t\n\v\f\r"); }

}  // namespace korvane
