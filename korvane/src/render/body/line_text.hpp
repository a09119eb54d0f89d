#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

class DoubleStreamWriter;

/// The short description of a register or bit-field line: the first sentence of `description`
/// (empty when absent), cut so that `name`, a comma and the text stay within 255 characters.
std::string LineDescription(const std::optional<std::string>& description, std::string_view name);
/// Appends LineDescription(description, name) to `out`.
void AppendLineDescription(std::string& out, const std::optional<std::string>& description,
                           std::string_view name);

/// Writes one line: the writer's indentation, then `text` to the PH stream and to the
/// peripheral stream.
void WriteBodyLine(DoubleStreamWriter& wr, std::string_view text);

/// Writes `text` to both streams without indentation.
void WriteBodyText(DoubleStreamWriter& wr, std::string_view text);

}  // namespace korvane
