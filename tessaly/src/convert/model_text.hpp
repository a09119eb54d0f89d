#pragma once

#include <string>
#include <string_view>

namespace tessaly {

/// `text` as the loader would read it back from a document: refused
/// (korvane::QuarlinXMLException) when it is longer than the loader takes or holds a character
/// that no document may hold.
std::string CheckedModelText(std::string_view what, std::string_view text);
/// The same checks, for a text that is only read, not kept.
void CheckModelText(std::string_view what, std::string_view text);

}  // namespace tessaly
