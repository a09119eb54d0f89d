/*
 * Changes case through ICU's UTF-16 strings, using the root locale for both directions.
 */
#include "text/text_case.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace korvane {

std::string ToUpperText(std::string_view text) {
    std::string out;
    // Full case mapping can change the length: "ß" becomes "SS". Malformed bytes come out as
    // U+FFFD.
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
        .toUpper(icu::Locale::getRoot())
        .toUTF8String(out);
    return out;
}

std::string ToLowerText(std::string_view text) {
    std::string out;
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
        .toLower(icu::Locale::getRoot())
        .toUTF8String(out);
    return out;
}

}  // namespace korvane
