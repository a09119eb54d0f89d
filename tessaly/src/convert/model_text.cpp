#include "convert/model_text.hpp"

#include <cstdint>
#include <cstring>

#include "korvane/exception.hpp"

namespace tessaly {
namespace {

// Whether a byte of `text` is below a blank, eight bytes at a time: subtracting 0x20 from
// every byte borrows into a byte's clear top bit only where some byte is below 0x20. A text of
// eight bytes or more ends with one more word, overlapping the last, instead of byte by byte.
bool HasByteBelowBlank(std::string_view text) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kTops = 0x8080808080808080ULL;
    const auto below = [&](std::size_t at) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, sizeof word);
        return (word - kOnes * 0x20) & ~word & kTops;
    };
    if (text.size() < sizeof(std::uint64_t)) {
        for (const char c : text) {
            if (static_cast<unsigned char>(c) < 0x20) return true;
        }
        return false;
    }
    std::uint64_t found = 0;
    std::size_t at = 0;
    for (; at + sizeof(std::uint64_t) <= text.size(); at += sizeof(std::uint64_t)) {
        found |= below(at);
    }
    if (at < text.size()) found |= below(text.size() - sizeof(std::uint64_t));
    return found != 0;
}

}  // namespace

void CheckModelText(std::string_view what, std::string_view text) {
    // The loader's bound on one text; anything near it is a broken or hostile document.
    constexpr std::size_t kMaxTextLength = 1'000'000;
    if (text.size() > kMaxTextLength) {
        throw korvane::QuarlinXMLException("text of '" + std::string(what) + "' is longer than " +
                                           std::to_string(kMaxTextLength) + " bytes");
    }
    // Texts rarely hold a byte below a blank: a quick pass finds out, and only then are the
    // bytes looked at one by one.
    if (!HasByteBelowBlank(text)) return;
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
