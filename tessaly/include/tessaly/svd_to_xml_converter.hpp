#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvane/message_queue.hpp"
#include "korvane/quarlin_xml.hpp"
#include "korvane/settings.hpp"
#include "tessaly/export.hpp"

namespace tessaly {

/// What labels a bit-field value in the intermediate XML; the conversions take it as the
/// number `ElementChildDescribeBitfiledState` (any other number reads as Longer).
enum class ValueLabel : std::int32_t { Longer = 0, Name = 1, Description = 2 };

/// The label of a value-label mode number: 1 name, 2 description, anything else the longer.
constexpr ValueLabel ValueLabelOf(std::int32_t mode) {
    return mode == 1 ? ValueLabel::Name : mode == 2 ? ValueLabel::Description : ValueLabel::Longer;
}

/// Converts one CMSIS-SVD file into the intermediate XML: one `Top` and one `IPCore` per
/// peripheral, held as texts in the public members.
///
/// Threads: a converter is used by one thread at a time. Converters of their own may run on
/// several threads at once, also beside korvane's models, and may share one settings object
/// while nobody changes it; each call takes the message-queue mutex only to append one line, so
/// the host may read the queue from another thread meanwhile. The library sets up libxml2
/// itself; a host needs no set-up call.
class TESSALY_API SvdToXmlConverter {
public:
    /// A converter that reads `settings` during its conversions; it keeps a reference, so the
    /// settings must outlive the converter and must not change while a conversion runs.
    explicit SvdToXmlConverter(const korvane::QuarlinXMLCompilationSettings& settings);
    /// A temporary would be gone before the first conversion reads it.
    explicit SvdToXmlConverter(const korvane::QuarlinXMLCompilationSettings&& settings) = delete;

    /// Converts the SVD file, validated against the schema file; throws
    /// SvdToXmlConverterException on failure. `ElementChildDescribeBitfiledState` picks the
    /// value label: 1 name, 2 description, else the longer of the two.
    void convertToXML(const std::string& top_architecture_file_name,
                      const std::string& xml_schema_file_name, korvane::MessageQueue* message_queue,
                      std::mutex* message_queue_mutex, bool RegUpperCase,
                      std::int32_t ElementChildDescribeBitfiledState);

    /// Same as convertToXML, with the schema given as text instead of a file.
    void convertToXMLWithSchemaText(const std::string& top_architecture_file_name,
                                    std::string_view xml_schema_text,
                                    korvane::MessageQueue* message_queue,
                                    std::mutex* message_queue_mutex, bool RegUpperCase,
                                    std::int32_t ElementChildDescribeBitfiledState);

    /// Converts the SVD file, validated against the schema text, straight into `model`: the
    /// model that LoadXMLs would load from the documents convertToXML writes, checked as those
    /// documents would be, without writing them (QuarlinXML::LoadModel); the header texts are
    /// left to the host. Fills `m_TopXMLID`, `m_XMLsIDs` and `m_XMLsNames` but no texts.
    void convertToModelWithSchemaText(const std::string& top_architecture_file_name,
                                      std::string_view xml_schema_text,
                                      korvane::MessageQueue* message_queue,
                                      std::mutex* message_queue_mutex, bool RegUpperCase,
                                      std::int32_t ElementChildDescribeBitfiledState,
                                      korvane::QuarlinXML& model);
    /// Same as convertToModelWithSchemaText, with the schema given as a file.
    void convertToModel(const std::string& top_architecture_file_name,
                        const std::string& xml_schema_file_name,
                        korvane::MessageQueue* message_queue, std::mutex* message_queue_mutex,
                        bool RegUpperCase, std::int32_t ElementChildDescribeBitfiledState,
                        korvane::QuarlinXML& model);

    /// Makes the next conversion read `svd_text` (a patched SVD file, see SvdPatch) in place of
    /// the file's contents; the path given to it then only names the file in messages.
    void useSvdText(std::string svd_text);

    /// One `IPCore` document per peripheral, in the SVD file's order.
    std::vector<std::string> m_XMLs;
    /// "xml" + index of each document, parallel to `m_XMLs`.
    std::vector<std::string> m_XMLsIDs;
    /// The peripheral name of each document, parallel to `m_XMLs`.
    std::vector<std::string> m_XMLsNames;
    /// The `Top` document.
    std::string m_TopXML;
    /// The device's name; absent when the SVD file gives none.
    std::optional<std::string> m_TopXMLID;
    /// The device's `vendor` text, its white space folded into single blanks; absent when the
    /// SVD file gives none (or only white space).
    std::optional<std::string> m_Vendor;
    /// The file-name part of the SVD path.
    std::string m_TopXMLFileName;
    /// Empty; kept for hosts that read it.
    std::string m_ExportNotice;
    /// The queue passed to the last conversion; may be null.
    korvane::MessageQueue* message_queue = nullptr;

private:
    void convert(const std::string& svdPath, std::string_view schema, bool schemaIsText,
                 korvane::MessageQueue* queue, std::mutex* mutex, bool regUpperCase,
                 std::int32_t labelMode, korvane::QuarlinXML* target = nullptr);

    const korvane::QuarlinXMLCompilationSettings& m_settings;
    std::mutex* m_messageQueueMutex = nullptr;
    std::optional<std::string> m_svdText;
};

}  // namespace tessaly
