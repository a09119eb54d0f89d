#include "svd/stages/top_architecture.hpp"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <stdexcept>

#include "svd/read/svd_binding.hpp"
#include "svd/read/svd_pre_check.hpp"
#include "svd/read/svd_reader.hpp"
#include "svd/read/svd_schema.hpp"
#include "svd/read/svd_text.hpp"
#include "svd/read/xml_error.hpp"
#include "svd/stages/expansion_size.hpp"
#include "svd/stages/stages.hpp"
#include "tessaly/svd_to_xml_converter_exception.hpp"
#include "text/message_line.hpp"

namespace tessaly {
namespace {

// The local name of the element a validator message begins with ("Element 'x': ..." or
// "Element '{ns}x': ..."); empty when it names none.
std::string_view ElementNamedBy(std::string_view message) {
    constexpr std::string_view kLead = "Element '";
    if (message.substr(0, kLead.size()) != kLead) return {};
    const std::size_t close = message.find('\'', kLead.size());
    if (close == std::string_view::npos) return {};
    std::string_view name = message.substr(kLead.size(), close - kLead.size());
    if (const std::size_t brace = name.rfind('}'); brace != std::string_view::npos) {
        name.remove_prefix(brace + 1);
    }
    if (const std::size_t colon = name.rfind(':'); colon != std::string_view::npos) {
        name.remove_prefix(colon + 1);
    }
    return name;
}

}  // namespace

// Keeps a reference and not a copy, so the settings must outlive this object.
TopArchitecture::TopArchitecture(const korvane::QuarlinXMLCompilationSettings& settings)
    : m_settings(settings) {}

void TopArchitecture::LoadArchitecture(const std::string& top_architecture_filename,
                                       const std::string& xml_schema_filename,
                                       korvane::MessageQueue* queue, std::mutex* mutex) {
    Load(top_architecture_filename, xml_schema_filename, false, queue, mutex);
}

void TopArchitecture::LoadArchitectureWithSchemaText(const std::string& top_architecture_filename,
                                                     std::string_view xml_schema_text,
                                                     korvane::MessageQueue* queue,
                                                     std::mutex* mutex) {
    Load(top_architecture_filename, xml_schema_text, true, queue, mutex);
}

void TopArchitecture::Load(const std::string& svdPath, std::string_view schemaSource,
                           bool schemaIsText, korvane::MessageQueue* queue, std::mutex* mutex) {
    messageQueueInternal = queue;
    messageQueueMutexInternal = mutex;
    m_Top.reset();
    const QuietLibxmlErrors quiet;

    const std::string schemaPath(schemaIsText ? std::string_view() : schemaSource);
    if (!schemaIsText && !std::filesystem::is_regular_file(schemaPath)) {
        throw SvdToXmlConverterException(nullptr, std::nullopt, "File not found: " + schemaPath);
    }
    const std::shared_ptr<const SvdSchema> schema =
        schemaIsText ? SvdSchema::Compiled(schemaSource)
                     : std::make_shared<const SvdSchema>(SvdSchema::FromFile(schemaPath));

    m_file = svdPath;
    // A patched text, when the host gave one, stands for the file; places are the text's.
    std::string fileText = m_svdText ? std::move(*m_svdText) : ReadSvdFileText(svdPath);
    m_svdText.reset();
    // Kept, not scanned: the outline is made when a record is first placed. It is of the file
    // as read, so it takes a copy only where the mending below changes the text; otherwise
    // the parser reads the outline's own text.
    const bool capture = korvane::DiagnosticCapture::Active() && !m_outline.Given();
    const bool mended = capture && HasLoneCarriageReturn(fileText);
    if (mended) m_outline.Keep(fileText);
    MendLoneCarriageReturns(fileText);
    const bool ownDoctype = PreCheckSvdText(fileText, svdPath);
    if (capture && !mended) m_outline.Keep(std::move(fileText));
    const std::string_view text = capture && !mended ? m_outline.KeptText() : fileText;
    const SvdAssembly assembled = PlanSvdAssembly(text);
    m_lines = assembled.lines;

    int failureLine = 0;
    int failureColumn = 0;
    std::optional<SvdReader> reader(std::in_place, assembled.Input(text), assembled.lines, svdPath,
                                    schema->get(),
                                    [this](const SchemaEventPlace& place, const xmlError& event) {
                                        return HandleValidationWarnings(place, event);
                                    });
    try {
        if (ownDoctype) {
            // Our entity declarations come first; a second DOCTYPE could name external files.
            throw std::runtime_error(
                "The SVD file carries its own document type declaration, which is not allowed.");
        }
        try {
            m_Top = BindDevice(*reader);
        } catch (const std::invalid_argument& refused) {
            // The element whose start or end tag the refusing text ended on.
            const int line = reader->Line();
            failureLine = line;
            throw std::runtime_error(std::string(refused.what()) + " Line " + std::to_string(line) +
                                     ".");
        } catch (const std::exception&) {
            failureLine = reader->FailureLine();
            failureColumn = reader->FailureColumn();
            throw;
        }
        // The model holds all that was read: the parser and the file text go before the
        // expansion, whose copies can then reuse their memory.
        reader.reset();
        std::string().swap(fileText);
        m_outline.ReleaseText();
        if (!m_Top->m_peripherals) {
            throw std::runtime_error("The device has no <peripherals> element.");
        }
        if (m_afterBinding) m_afterBinding(*m_Top);
        CheckAndUpdateRegistersSizes(*this);
        ReadLenientForms(*this);
        // Refused before anything is copied: an expansion beyond memory cannot be recovered.
        CheckExpansionSize(*m_Top, std::filesystem::path(svdPath).filename().string());
        try {
            GenerateArrayRegister(*this);
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception& failure) {
            SendLoadException(failure.what(), 0, 0);
        }
        InheritsComponents(*this);
    } catch (const SvdToXmlConverterException&) {
        throw;
    } catch (const std::bad_alloc&) {
        // Not a fault of the file to note and go on from: what was read may be incomplete.
        throw;
    } catch (const std::exception& failure) {
        SendLoadException(failure.what(), failureLine, failureColumn);
    }
    // Derivation hands one base to any number of copies: what the writers walk is bounded too.
    if (m_Top) CheckWrittenSize(*m_Top, std::filesystem::path(svdPath).filename().string());
}

std::uint32_t TopArchitecture::ParserLine(int line) const {
    const auto counted = static_cast<std::uint32_t>(std::max(line, 1));
    return m_outline.LineOfParserLine(counted);
}

void TopArchitecture::SendLoadException(const std::string& text, int line, int column) const {
    korvane::Diagnostic diagnostic;
    diagnostic.kind = korvane::DiagnosticKind::Error;
    diagnostic.rule = "load-failed";
    diagnostic.text = korvane::MessageLine(text);
    diagnostic.message = LoadExceptionMessage(text);
    if (line > 0) {
        diagnostic.line = ParserLine(line);
        // The element that holds the refused text starts on that line.
        const std::uint32_t tag = m_outline.ColumnOfTag(diagnostic.line, "");
        diagnostic.column = column > 0 ? static_cast<std::uint32_t>(column) : tag != 0 ? tag : 1;
    }
    Send(std::move(diagnostic));
}

bool TopArchitecture::HandleValidationWarnings(const SchemaEventPlace& place,
                                               const xmlError& event) {
    // libxml2 reports attribute problems while the parser stands in the element, so the
    // attribute is recognised by the validator's text as well as by the element's name.
    const bool onSchemaVersion =
        std::strcmp(place.element, "schemaVersion") == 0 ||
        (event.message != nullptr && std::strstr(event.message, "attribute 'schemaVersion'"));
    // A missing version leaves nothing to misread; only a wrong one stops the binding.
    const bool missing = event.code == XML_SCHEMAV_CVC_COMPLEX_TYPE_4;
    if (onSchemaVersion && !missing) return true;

    const std::string message = korvane::MessageLine(event.message != nullptr ? event.message : "");
    const std::string source = event.file != nullptr ? event.file : "";
    // Schema events of the streaming validator carry no column; the parser's position stands in.
    const int line = event.line > 0 ? event.line : place.line;
    const int column = event.int2 > 0 ? event.int2 : place.column;
    korvane::Diagnostic diagnostic;
    diagnostic.rule = "schema";
    diagnostic.text = message;
    diagnostic.message = "Warning (" + std::to_string(m_lines.FileLine(line)) + ", " +
                         std::to_string(column) + ") in " + source + ": " + message;
    diagnostic.line = ParserLine(m_lines.FileLine(line));
    // The validator's column is where its parser stood; the start tag of the element it names
    // (its node is not reliable while streaming), on that line, is the better place.
    const std::string_view named = ElementNamedBy(message);
    const std::uint32_t tag = named.empty() ? 0 : m_outline.ColumnOfTag(diagnostic.line, named);
    diagnostic.column = tag != 0 ? tag : static_cast<std::uint32_t>(std::max(column, 1));
    Send(std::move(diagnostic));
    return false;
}

void TopArchitecture::SendMessage(const std::string& message, korvane::MessageQueue* queue,
                                  std::mutex* mutex) {
    korvane::SendMessage(korvane::MessageLine(message), queue, mutex);
}

void TopArchitecture::SendMessage(const std::string& message, std::uint32_t element,
                                  const char* rule) const {
    korvane::Diagnostic diagnostic;
    diagnostic.rule = rule;
    diagnostic.element = element;
    diagnostic.message = korvane::MessageLine(message);
    diagnostic.text = diagnostic.message;
    Send(std::move(diagnostic));
}

void TopArchitecture::Send(korvane::Diagnostic diagnostic) const {
    if (messageQueueInternal == nullptr || messageQueueMutexInternal == nullptr) return;
    diagnostic.file = m_file;
    const SourceOutline* outline = diagnostic.element != 0 ? m_outline.Get() : nullptr;
    if (outline != nullptr) {
        diagnostic.line = outline->Line(diagnostic.element);
        diagnostic.column = outline->Column(diagnostic.element);
    }
    korvane::SendDiagnostic(std::move(diagnostic), messageQueueInternal, messageQueueMutexInternal);
}

std::string LoadExceptionMessage(const std::string& text) {
    return "Load architecture exception: " + korvane::MessageLine(text) + " ";
}

}  // namespace tessaly
