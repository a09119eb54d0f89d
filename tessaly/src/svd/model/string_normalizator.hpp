#pragma once

#include <optional>
#include <string>

namespace tessaly {

/// The text normalisations applied to SVD names and descriptions as they are read. Each takes
/// its text by value, so a text read from the file moves through without a copy.
class StringNormalizator {
public:
    /// Names: trimmed, inner white space as "_", optionally upper case; "UNKN_MNEMO" if empty.
    static std::string Normalize(std::optional<std::string> text, bool upperCase);
    /// Group names: as Normalize without upper case, but empty stays empty.
    static std::string NormalizeGroupName(std::optional<std::string> text);
    /// Value names: as Normalize, commas become blanks, runs of blanks collapse.
    static std::string NormalizeEnumString(std::optional<std::string> text);
    /// Descriptions: one line without quotes, commas or semicolons; "UNKN_DESC" if absent.
    static std::string NormalizeDescString(std::optional<std::string> text);
};

/// The text upper-cased (Unicode aware; plain ASCII takes a fast path).
std::string ToUpperText(const std::string& text);

}  // namespace tessaly
