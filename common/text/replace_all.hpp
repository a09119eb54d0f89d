#pragma once

#include <string>
#include <string_view>

namespace korvane {

/// Replaces every occurrence of `from` in `text` by `to`, from left to right; a replacement is
/// not searched again. An empty `from` changes nothing. Inline, so the command can use it too.
inline void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    if (from.empty()) return;
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

/// `text` with every occurrence of `from` replaced by `to`, as ReplaceAll does.
inline std::string ReplacedAll(std::string text, std::string_view from, std::string_view to) {
    ReplaceAll(text, from, to);
    return text;
}

}  // namespace korvane
