#include "convert/model_text.hpp"

#include "korvane/exception.hpp"

namespace tessaly {

std::string CheckedModelText(std::string_view what, std::string_view text) {
    // The loader's bound on one text; anything near it is a broken or hostile document.
    constexpr std::size_t kMaxTextLength = 1'000'000;
    if (text.size() > kMaxTextLength) {
        throw korvane::QuarlinXMLException("text of '" + std::string(what) + "' is longer than " +
                                           std::to_string(kMaxTextLength) + " bytes");
    }
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            throw korvane::QuarlinXMLException("text of '" + std::string(what) +
                                               "' holds the control character " +
                                               std::to_string(byte));
        }
    }
    return std::string(text);
}

}  // namespace tessaly
