#pragma once

#include <optional>
#include <string>

#include "json_writer.hpp"
#include "korvane/diagnostic.hpp"

namespace korvane::cli {

/// The number of the JSON layout that build, convert, compile, batch and check print; it
/// changes only when a key changes its meaning or goes.
inline constexpr int kJsonFormat = 1;

/// Opens the document: its "format" and "version" and the "command".
void BeginJsonDocument(JsonWriter& json, const std::string& command);

/// One diagnostic as an object with the keys file, line, column (null when unknown),
/// severity, rule and message, and count when given.
void WriteJsonDiagnostic(JsonWriter& json, const std::string& file, std::uint32_t line,
                         std::uint32_t column, const std::string& severity, const std::string& rule,
                         const std::string& message, std::optional<unsigned> count = std::nullopt);

/// A record of the libraries; `source` names the file when the record does not.
void WriteJsonDiagnostic(JsonWriter& json, const Diagnostic& record, const std::string& source);

}  // namespace korvane::cli
