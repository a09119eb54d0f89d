#pragma once

#include <libxml/xmlerror.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "korvane/diagnostic.hpp"
#include "korvane/message_queue.hpp"
#include "korvane/settings.hpp"
#include "svd/model/device.hpp"
#include "svd/read/source_outline.hpp"
#include "svd/read/svd_text.hpp"
#include "svd/stages/outline_on_demand.hpp"

namespace tessaly {

struct SchemaEventPlace;

/// Owns the device tree of one conversion: reads, validates and binds the SVD file, then runs
/// the sizing, expansion and derivation stages on it.
class TopArchitecture {
public:
    /// An architecture that reads `settings` during its stages.
    explicit TopArchitecture(const korvane::QuarlinXMLCompilationSettings& settings);

    /// Loads the SVD file validated against the schema file; throws
    /// SvdToXmlConverterException when the schema file is missing. Problems of the SVD file
    /// become message lines; `m_Top` is absent when the file could not be bound.
    void LoadArchitecture(const std::string& top_architecture_filename,
                          const std::string& xml_schema_filename, korvane::MessageQueue* queue,
                          std::mutex* mutex);
    /// Same as LoadArchitecture, with the schema given as text.
    void LoadArchitectureWithSchemaText(const std::string& top_architecture_filename,
                                        std::string_view xml_schema_text,
                                        korvane::MessageQueue* queue, std::mutex* mutex);

    /// Adds one line to the queue under its mutex, line breaks joined (MessageLine); nothing
    /// when either is absent.
    static void SendMessage(const std::string& message, korvane::MessageQueue* queue,
                            std::mutex* mutex);
    /// Handles one validation event of the reader: a warning line with the SVD file's own line
    /// number, or true when the event must stop the binding (an invalid "schemaVersion"; a
    /// missing one is a warning).
    bool HandleValidationWarnings(const SchemaEventPlace& place, const xmlError& event);
    /// Sends `message` to this architecture's queue, a warning of rule `rule` about element
    /// `element` (its number in the file, 0 when none).
    void SendMessage(const std::string& message, std::uint32_t element = 0,
                     const char* rule = "conversion-note") const;
    /// Sends the record to this architecture's queue, placed at its element (or, when it names
    /// none, at its line as the parser counts them).
    void Send(korvane::Diagnostic diagnostic) const;

    /// Places the records of this architecture's messages by `outline`, the SVD file's outline,
    /// which must outlive the loading; without one the architecture makes its own while records
    /// are captured.
    void UseOutline(const SourceOutline* outline) { m_outline.Use(outline); }

    /// Where the elements of the file being loaded start; null unless records are captured or
    /// UseOutline gave one. Made on the first call.
    const SourceOutline* outline() const { return m_outline.Get(); }
    /// The same, made only when asked for, for writers that may place no record at all.
    const OutlineOnDemand& outlineOnDemand() const { return m_outline; }

    /// The settings given at construction.
    const korvane::QuarlinXMLCompilationSettings& settings() const { return m_settings; }

    korvane::MessageQueue* messageQueueInternal = nullptr;
    std::mutex* messageQueueMutexInternal = nullptr;
    /// The device tree; absent until a file has been bound.
    std::unique_ptr<device> m_Top;
    /// Called, when set, with the bound device before the stages reshape it.
    std::function<void(const device&)> m_afterBinding;
    /// When set, the SVD text read in place of the file (a patched file); the path then only
    /// names it in messages. Taken by the next load.
    std::optional<std::string> m_svdText;

private:
    // The file's line, counted by line feeds, of the parser's line `line`.
    std::uint32_t ParserLine(int line) const;
    // "Load architecture exception: " for `text`, at the file's `line` (parser count; 0: none)
    // and `column` (0: the first start tag on that line).
    void SendLoadException(const std::string& text, int line, int column) const;
    void Load(const std::string& svdPath, std::string_view schema, bool schemaIsText,
              korvane::MessageQueue* queue, std::mutex* mutex);

    const korvane::QuarlinXMLCompilationSettings& m_settings;
    // The lines of the text being read, for warnings in the file's own lines.
    SvdLineMap m_lines;
    // The file as the user named it, and where its elements start.
    std::string m_file;
    OutlineOnDemand m_outline;
};

/// "Load architecture exception: " + text as one line + " ".
std::string LoadExceptionMessage(const std::string& text);

}  // namespace tessaly
