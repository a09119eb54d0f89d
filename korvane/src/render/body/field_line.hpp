#pragma once

#include <cstdint>
#include <string>

#include "korvane/double_stream_writer.hpp"
#include "korvane/field.hpp"
#include "render/body/line_descriptions.hpp"

namespace korvane {

/// Field::Write, with the descriptions of the lines written so far at hand; `line` is room for
/// the line, kept from one field to the next so that it is allocated once.
void WriteFieldLine(const Field& field, DoubleStreamWriter& wr, const std::string& size_postfix,
                    std::uint32_t register_size, LineDescriptions& descriptions, std::string& line);

}  // namespace korvane
