/*
 * Overrides a register's access kind from the settings. Module and register names on both sides go
 * through the same lower-casing before they are compared, and the first letter of the matching
 * entry's type picks the kind.
 */
#include "svd/stages/forced_access.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace tessaly {

namespace {

std::string ToLowerText(const std::string& text) {
    // The cast matters where char is signed: a UTF-8 byte would be negative there and pass as
    // ASCII.
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        std::string result = text;
        for (char& c : result) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        return result;
    }
    std::string result;
    // The root locale keeps the result independent of the user's language, such as Turkish with
    // its dotless i.
    icu::UnicodeString::fromUTF8(text).toLower(icu::Locale::getRoot()).toUTF8String(result);
    return result;
}

}  // namespace

void ApplyForcedAccess(
    Register& reg, const std::string& moduleName,
    const std::vector<korvane::QuarlinXMLCompilationSettings::special_element>& entries) {
    if (entries.empty() || !reg.m_name()) return;
    const std::string module = ToLowerText(moduleName);
    const std::string name = ToLowerText(*reg.m_name());
    for (const auto& entry : entries) {
        if (ToLowerText(entry.module) != module || ToLowerText(entry.name) != name) continue;
        // An empty type has no first letter to read.
        if (entry.new_type.empty()) continue;
        const char kind = entry.new_type.front();
        if (kind == 'h' || kind == 'H') {
            reg.m_e_access = Register::AccessType::Hidden;
        } else if (kind == 'w' || kind == 'W') {
            reg.m_e_access = Register::AccessType::WriteOnly;
        }
    }
}

}  // namespace tessaly
