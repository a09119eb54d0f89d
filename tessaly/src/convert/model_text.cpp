#include "convert/model_text.hpp"

#include <algorithm>

#include "korvane/exception.hpp"

namespace tessaly {

void CheckModelText(std::string_view what, std::string_view text) {
    // The loader's bound on one text; anything near it is a broken or hostile document.
    constexpr std::size_t kMaxTextLength = 1'000'000;
    if (text.size() > kMaxTextLength) {
        throw korvane::QuarlinXMLException("text of '" + std::string(what) + "' is longer than " +
                                           std::to_string(kMaxTextLength) + " bytes");
    }
    // Texts rarely hold a byte below a blank: a branch-free pass finds out, and only then are
    // the bytes looked at one by one.
    unsigned char lowest = 0xFF;
    for (const char c : text) lowest = std::min(lowest, static_cast<unsigned char>(c));
    if (lowest >= 0x20) return;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            throw korvane::QuarlinXMLException("text of '" + std::string(what) +
                                               "' holds the control character " +
                                               std::to_string(byte));
        }
    }
}

std::string CheckedModelText(std::string_view what, std::string_view text) {
    CheckModelText(what, text);
    return std::string(text);
}

}  // namespace tessaly
