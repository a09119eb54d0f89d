#include "text/utf8_text.hpp"

#include <algorithm>

namespace korvane {
namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0U) == 0x80U; }

// Length of a well-formed sequence starting at `pos`, or 0. Overlong forms, surrogates and
// values above U+10FFFF are not well-formed.
std::size_t WellFormedLength(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (pos + length > text.size()) return 0;
    const auto second = static_cast<unsigned char>(text[pos + 1]);
    if (second < low || second > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (!IsContinuation(static_cast<unsigned char>(text[pos + k]))) return 0;
    }
    return length;
}

}  // namespace

std::size_t Utf8WellFormedLength(std::string_view text, std::size_t pos) {
    if (static_cast<unsigned char>(text[pos]) < 0x80) return 1;
    return WellFormedLength(text, pos);
}

std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos) {
    if (static_cast<unsigned char>(text[pos]) < 0x80) return 1;
    const std::size_t length = WellFormedLength(text, pos);
    return length == 0 ? 1 : length;
}

std::size_t CodePointCount(std::string_view text) {
    // Nearly every text is ASCII: one branch-free test per block, and a block of ASCII counts
    // its bytes.
    constexpr std::size_t kBlock = 64;
    std::size_t count = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = std::min(text.size(), pos + kBlock);
        unsigned char high = 0;
        for (std::size_t i = pos; i < end; ++i) high |= static_cast<unsigned char>(text[i]);
        if (high < 0x80) {
            count += end - pos;
            pos = end;
            continue;
        }
        // Sequences may cross the block's end; count them one by one up to it.
        while (pos < end) {
            pos += Utf8SequenceLength(text, pos);
            ++count;
        }
    }
    return count;
}

std::size_t ByteOffsetOfCodePoint(std::string_view text, std::size_t index) {
    // Over an ASCII start the offset is the index.
    const std::size_t asciiEnd = std::min(text.size(), index);
    std::size_t pos = 0;
    while (pos < asciiEnd && static_cast<unsigned char>(text[pos]) < 0x80) ++pos;
    for (std::size_t seen = pos; pos < text.size() && seen < index; ++seen) {
        pos += Utf8SequenceLength(text, pos);
    }
    return pos;
}

}  // namespace korvane
