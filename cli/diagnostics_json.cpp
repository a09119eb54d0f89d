/*
 * Writes the parts of the JSON output that the commands share: the head of the document and the
 * single diagnostic. The overload for library records fills in the source and forwards to the one
 * that takes separate values, so both give the same keys in the same order.
 */
#include "diagnostics_json.hpp"

#include "diagnostic_text.hpp"
#include "korvane/version.hpp"

namespace korvane::cli {

// The object is left open for the caller to add its own keys; the caller must also end it.
void BeginJsonDocument(JsonWriter& json, const std::string& command) {
    json.beginObject();
    json.key("format");
    json.value(kJsonFormat);
    json.key("version");
    json.value(korvane::version());
    json.key("command");
    json.value(command);
}

void WriteJsonDiagnostic(JsonWriter& json, const std::string& file, std::uint32_t line,
                         std::uint32_t column, const std::string& severity, const std::string& rule,
                         const std::string& message, std::optional<unsigned> count) {
    json.beginObject();
    json.key("file");
    if (file.empty()) {
        json.null();
    } else {
        json.value(file);
    }
    json.key("line");
    if (line != 0) {
        json.value(static_cast<long long>(line));
    } else {
        json.null();
    }
    json.key("column");
    // Depends on the line, not on the column: without a line a column says nothing and is null,
    // while an unknown column on a known line becomes 1.
    if (line != 0) {
        json.value(static_cast<long long>(column != 0 ? column : 1));
    } else {
        json.null();
    }
    json.key("severity");
    json.value(severity);
    json.key("rule");
    json.value(rule);
    json.key("message");
    json.value(message);
    // Without a count the key is left out, not written as null.
    if (count) {
        json.key("count");
        json.value(*count);
    }
    json.endObject();
}

void WriteJsonDiagnostic(JsonWriter& json, const Diagnostic& record, const std::string& source) {
    WriteJsonDiagnostic(json, record.file.empty() ? source : record.file, record.line,
                        record.column, SeverityName(record.kind), record.rule,
                        DiagnosticMessage(record));
}

}  // namespace korvane::cli
