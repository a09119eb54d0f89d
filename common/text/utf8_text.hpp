#pragma once

#include <cstddef>
#include <string_view>

namespace korvane {

/// Bytes taken by the character at `pos`: its full length for a well-formed UTF-8 sequence,
/// 1 for a lone or malformed byte (so a scan always moves on). `pos` must be inside `text`.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos);

/// Bytes of the well-formed UTF-8 sequence starting at `pos`, or 0 when none starts there
/// (overlong forms, surrogates and values above U+10FFFF are not well-formed). `pos` must be
/// inside `text`; a plain ASCII byte is a sequence of 1.
std::size_t Utf8WellFormedLength(std::string_view text, std::size_t pos);

/// Number of characters (code points; each malformed byte counts as one).
std::size_t CodePointCount(std::string_view text);

/// Byte offset of the character with index `index`, or text.size() when there are fewer.
std::size_t ByteOffsetOfCodePoint(std::string_view text, std::size_t index);

}  // namespace korvane
