#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessaly {

/// The text between "'" after `label` and the next "'" in `message`: the name a warning line
/// gives after "Peripheral: ", "Register: ", "Field " and the like.
std::optional<std::string> QuotedAfter(std::string_view message, std::string_view label);

/// The decimal number right after `label` in `message`.
std::optional<std::uint32_t> NumberAfter(std::string_view message, std::string_view label);

}  // namespace tessaly
