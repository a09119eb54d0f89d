/*
 * Turns one SVD file, or its text given beforehand, into a top document and one document per
 * peripheral, either as XML text kept in the converter or as objects in the caller's model. The
 * four public conversion calls all end in convert, which clears the previous results, loads the
 * device, fills the writer options and lets WriteDocuments drive the chosen target. Ids and names
 * are collected the same way for both targets. Failures during loading and writing leave as
 * SvdToXmlConverterException.
 */
#include "tessaly/svd_to_xml_converter.hpp"

#include <memory>
#include <mutex>
#include <new>

#include "convert/conversion_targets.hpp"
#include "convert/device_load.hpp"
#include "svd/read/xml_error.hpp"
#include "svd/stages/top_architecture.hpp"
#include "tessaly/svd_to_xml_converter_exception.hpp"
#include "text/message_line.hpp"
#include "xml/xml_library.hpp"

namespace tessaly {
namespace {

// A header line must stay one line.
std::optional<std::string> FoldedVendor(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::string out;
    // A blank is kept only after a non-blank, so leading blanks vanish and a run shrinks to one
    // space: "  ACME \n Corp " becomes "ACME Corp" once the loop below has cut the trailing space.
    for (const char c : *text) {
        const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (!blank) {
            out += c;
        } else if (!out.empty() && out.back() != ' ') {
            out += ' ';
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    // A vendor made of blanks alone counts as absent, just like a missing one.
    if (out.empty()) return std::nullopt;
    return out;
}

// The device's documents, peripheral by peripheral, to the target the converter chose; the
// ids and names of the documents go to `ids` and `names`.
template <class Target>
void WriteDocuments(Target& target, device& top, const WriterOptions& options,
                    std::vector<std::string>& ids, std::vector<std::string>& names) {
    // The top document goes first, while the peripherals still have their registers. The loop
    // below drops these one by one, so the same device cannot be written a second time.
    target.Top(top, options);
    std::vector<Peripheral>& peripherals = top.m_peripherals->m_peripheral;
    for (std::size_t index = 0; index < peripherals.size(); ++index) {
        target.Add(peripherals[index], index, options);
        // The id follows the position in the device, from "xml0" on, and is pushed together with
        // the name, so both lists share the index that was passed to Add.
        ids.push_back("xml" + std::to_string(index));
        names.push_back(peripherals[index].m_name());
        // Its module or document holds all that is needed of the block: freed now (when no
        // derived peripheral still shares it), its memory serves the modules that follow.
        peripherals[index].m_registers.reset();
    }
    target.Finish(top.m_name().value_or(""));
}

}  // namespace

SvdToXmlConverter::SvdToXmlConverter(const korvane::QuarlinXMLCompilationSettings& settings)
    : m_settings(settings) {}

// The text serves the next conversion, which hands it to the loader and then clears it. The path
// given to that conversion still provides the file name and the place shown in warnings.
void SvdToXmlConverter::useSvdText(std::string svd_text) { m_svdText = std::move(svd_text); }

void SvdToXmlConverter::convertToXML(const std::string& top_architecture_file_name,
                                     const std::string& xml_schema_file_name,
                                     korvane::MessageQueue* queue, std::mutex* mutex,
                                     bool RegUpperCase,
                                     std::int32_t ElementChildDescribeBitfiledState) {
    convert(top_architecture_file_name, xml_schema_file_name, false, queue, mutex, RegUpperCase,
            ElementChildDescribeBitfiledState);
}

void SvdToXmlConverter::convertToXMLWithSchemaText(const std::string& top_architecture_file_name,
                                                   std::string_view xml_schema_text,
                                                   korvane::MessageQueue* queue, std::mutex* mutex,
                                                   bool RegUpperCase,
                                                   std::int32_t ElementChildDescribeBitfiledState) {
    convert(top_architecture_file_name, xml_schema_text, true, queue, mutex, RegUpperCase,
            ElementChildDescribeBitfiledState);
}

void SvdToXmlConverter::convertToModelWithSchemaText(const std::string& top_architecture_file_name,
                                                     std::string_view xml_schema_text,
                                                     korvane::MessageQueue* queue,
                                                     std::mutex* mutex, bool RegUpperCase,
                                                     std::int32_t ElementChildDescribeBitfiledState,
                                                     korvane::QuarlinXML& model) {
    convert(top_architecture_file_name, xml_schema_text, true, queue, mutex, RegUpperCase,
            ElementChildDescribeBitfiledState, &model);
}

void SvdToXmlConverter::convertToModel(const std::string& top_architecture_file_name,
                                       const std::string& xml_schema_file_name,
                                       korvane::MessageQueue* queue, std::mutex* mutex,
                                       bool RegUpperCase,
                                       std::int32_t ElementChildDescribeBitfiledState,
                                       korvane::QuarlinXML& model) {
    convert(top_architecture_file_name, xml_schema_file_name, false, queue, mutex, RegUpperCase,
            ElementChildDescribeBitfiledState, &model);
}

void SvdToXmlConverter::convert(const std::string& svdPath, std::string_view schema,
                                bool schemaIsText, korvane::MessageQueue* queue, std::mutex* mutex,
                                bool regUpperCase, std::int32_t labelMode,
                                korvane::QuarlinXML* target) {
    message_queue = queue;
    m_messageQueueMutex = mutex;
    // Cleared before loading starts, so that a conversion that fails does not show the documents
    // of the one before.
    m_XMLs.clear();
    m_XMLsIDs.clear();
    m_XMLsNames.clear();
    m_TopXML.clear();
    m_TopXMLID = std::string();
    m_Vendor.reset();
    // Both separators count on every platform: "parts\svd/chip.svd" gives "chip.svd", and a path
    // without a separator is taken whole.
    const auto cut = svdPath.find_last_of("/\\");
    m_TopXMLFileName = cut == std::string::npos ? svdPath : svdPath.substr(cut + 1);

    korvane::EnsureXmlLibraryReady();
    try {
        // libxml2 would print what no handler catches; the library never prints.
        const QuietLibxmlErrors quiet;
        const std::unique_ptr<TopArchitecture> architecture = LoadDevice(
            m_settings, svdPath, std::move(m_svdText), schema, schemaIsText, queue, mutex);
        // An optional that was moved from still holds a value, so without this the next conversion
        // would be handed a leftover text instead of none.
        m_svdText.reset();
        // This reference and the outline pointer below point into the architecture, which
        // therefore has to live until the last document is written.
        device& top = *architecture->m_Top;
        m_TopXMLID = top.m_name();
        m_Vendor = FoldedVendor(top.m_vendor);

        WriterOptions options;
        options.upperCase = regUpperCase;
        options.label = ValueLabelOf(labelMode);
        options.format = m_settings.bitfieldValuesFormat;
        options.fileName = m_TopXMLFileName;
        options.queue = queue;
        options.mutex = mutex;
        options.sourcePath = svdPath;
        options.outline = &architecture->outlineOnDemand();
        // Declared outside the branches so that it outlives the target that uses it; one buffer
        // then serves every document.
        std::string room;
        options.room = &room;
        // Without a model the documents land in the converter's own text members; with one those
        // stay empty, and only the ids and names are filled.
        if (target == nullptr) {
            TextDocuments texts(m_TopXML, m_XMLs);
            WriteDocuments(texts, top, options, m_XMLsIDs, m_XMLsNames);
        } else {
            ModelDocuments model(*target);
            WriteDocuments(model, top, options, m_XMLsIDs, m_XMLsNames);
        }
    } catch (const SvdToXmlConverterException&) {
        // Has to come before the general handlers, or a failure that already has its final form
        // could be wrapped a second time.
        throw;
    } catch (const XmlError& failure) {
        // Keeps the source that the XML failure carries; the handlers below have none to pass on.
        throw SvdToXmlConverterException(std::current_exception(), failure.source, failure.what());
    } catch (const std::bad_alloc&) {
        // std::bad_alloc is a std::exception, so this handler must stand above that one for its
        // fixed message to be used.
        throw SvdToXmlConverterException(std::current_exception(), std::nullopt,
                                         korvane::kMemoryAllocationFailed);
    } catch (const std::exception& failure) {
        throw SvdToXmlConverterException(std::current_exception(), std::nullopt, failure.what());
    } catch (...) {
        // Catches thrown values that are not a std::exception; they have no text to quote, but the
        // stored exception pointer still lets a caller reach them.
        throw SvdToXmlConverterException(std::current_exception(), std::nullopt,
                                         "Unknown failure during the conversion.");
    }
}

}  // namespace tessaly
