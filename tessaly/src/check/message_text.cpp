/*
 * Picks a quoted name or a decimal number out of a message by the label before it. Both functions
 * look only at the label's first occurrence and return nothing when the expected text does not
 * follow it directly.
 */
#include "check/message_text.hpp"

#include <cstdint>

namespace tessaly {

std::optional<std::string> QuotedAfter(std::string_view message, std::string_view label) {
    const auto at = message.find(label);
    if (at == std::string_view::npos) return std::nullopt;
    const auto open = at + label.size();
    if (open >= message.size() || message[open] != '\'') return std::nullopt;
    const auto close = message.find('\'', open + 1);
    if (close == std::string_view::npos) return std::nullopt;
    return std::string(message.substr(open + 1, close - open - 1));
}

std::optional<std::uint32_t> NumberAfter(std::string_view message, std::string_view label) {
    const auto at = message.find(label);
    if (at == std::string_view::npos) return std::nullopt;
    std::uint64_t value = 0;
    std::size_t i = at + label.size();
    const std::size_t begin = i;
    // Nine digits at most keep the value within 32 bits; digits after the ninth are left unread.
    for (; i < message.size() && i - begin < 9 && message[i] >= '0' && message[i] <= '9'; ++i) {
        value = value * 10 + static_cast<std::uint64_t>(message[i] - '0');
    }
    if (i == begin) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

}  // namespace tessaly
