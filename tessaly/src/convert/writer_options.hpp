#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "korvane/diagnostic.hpp"
#include "korvane/message_queue.hpp"
#include "korvane/settings.hpp"
#include "svd/stages/outline_on_demand.hpp"
#include "tessaly/svd_to_xml_converter.hpp"

namespace tessaly {

/// What the intermediate XML writers need from the converter.
struct WriterOptions {
    bool upperCase = false;
    ValueLabel label = ValueLabel::Longer;
    korvane::QuarlinXMLCompilationSettings::BitFieldValuesFormat format =
        korvane::QuarlinXMLCompilationSettings::BitFieldValuesFormat::Decimal;
    /// The SVD file name, for warnings.
    std::string fileName;
    korvane::MessageQueue* queue = nullptr;
    std::mutex* mutex = nullptr;
    /// The SVD path as the host named it and where its elements start (may be null), to
    /// place the records of warnings; the outline is made by the first warning that needs it.
    std::string sourcePath;
    const OutlineOnDemand* outline = nullptr;

    /// Sends a warning of the writer about element `element` of the SVD file: `message` is the
    /// queue's line, `text` what it says without its lead.
    void Warn(std::string message, std::string text, std::uint32_t element) const {
        korvane::Diagnostic diagnostic;
        diagnostic.rule = "conversion-note";
        diagnostic.file = sourcePath;
        diagnostic.element = element;
        const SourceOutline* places = outline != nullptr && element != 0 ? outline->Get() : nullptr;
        if (places != nullptr) {
            diagnostic.line = places->Line(element);
            diagnostic.column = places->Column(element);
        }
        diagnostic.text = std::move(text);
        diagnostic.message = std::move(message);
        korvane::SendDiagnostic(std::move(diagnostic), queue, mutex);
    }
    /// Room the writer reuses from one document to the next; none gives each its own.
    std::string* room = nullptr;
};

}  // namespace tessaly
