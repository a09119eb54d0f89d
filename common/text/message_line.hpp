#pragma once

#include <string>

namespace korvane {

/// What a failure for want of memory tells the user, with the file it met.
inline constexpr const char* kMemoryAllocationFailed = "Memory allocation failed";

/// `text` as one message line: each line break, with the blanks and tabs around it, becomes
/// one blank, and line breaks at either end are dropped. A text without line breaks is
/// returned as it is, blanks at its ends included.
std::string MessageLine(std::string text);

}  // namespace korvane
