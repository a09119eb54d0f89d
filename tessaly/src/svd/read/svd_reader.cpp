#include "svd/read/svd_reader.hpp"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <new>
#include <stdexcept>
#include <utility>

#include "svd/read/svd_text.hpp"
#include "svd/read/xml_error.hpp"

namespace tessaly {

namespace {

// libxml2 names other lines inside some messages ("... line 276 and ..."); those count in the
// assembled text too. Other messages may quote the file, whose own "line 12" stays.
bool NamesOtherLines(const xmlError& error) {
    return error.code == XML_ERR_TAG_NAME_MISMATCH || error.code == XML_ERR_TAG_NOT_FINISHED ||
           error.code == XML_ERR_GT_REQUIRED;
}

std::string FileLinesInText(std::string text, const SvdLineMap& lines) {
    static constexpr std::string_view kLine = " line ";
    for (auto at = text.find(kLine); at != std::string::npos; at = text.find(kLine, at + 1)) {
        const std::size_t digits = at + kLine.size();
        std::size_t end = digits;
        while (end < text.size() && end - digits < 9 && text[end] >= '0' && text[end] <= '9') ++end;
        if (end == digits) continue;
        const int line = lines.FileLine(std::stoi(text.substr(digits, end - digits)));
        text.replace(digits, end - digits, std::to_string(line));
    }
    return text;
}

// The reader's parser reports a file that ends inside an element as "Extra content at the end
// of the document"; the element still open says what happened and where it began.
std::optional<std::string> EndedInsideElement(const xmlError& error, const SvdLineMap& lines) {
    if (error.domain != XML_FROM_PARSER || error.code != XML_ERR_DOCUMENT_END) return std::nullopt;
    const auto* context = static_cast<const xmlParserCtxt*>(error.ctxt);
    if (context == nullptr || context->node == nullptr || context->node->type != XML_ELEMENT_NODE ||
        context->node->name == nullptr) {
        return std::nullopt;
    }
    const xmlNode& open = *context->node;
    std::string text =
        "The file ends too early: element <" +
        std::string(reinterpret_cast<const char*>(open.name)) + ">, which starts on line " +
        std::to_string(lines.FileLine(static_cast<int>(xmlGetLineNo(&open)))) + ", is not closed.";
    if (error.line > 0) {
        text += " Line " + std::to_string(lines.FileLine(error.line)) + ", position " +
                std::to_string(error.int2) + ".";
    }
    return text;
}

}  // namespace

SvdReader::SvdReader(std::string_view text, SvdLineMap lines, const std::string& source,
                     xmlSchemaPtr schema, SchemaEventHandler schemaEvents)
    : m_lines(lines),
      m_schemaEvents(std::move(schemaEvents)),
      m_fallbackErrors(&SvdReader::OnError, this) {
    // Entities of our own internal subset are expanded; nothing is ever fetched: no network,
    // no external DTD, and files with a DOCTYPE of their own are refused before this point.
    // The text is UTF-8 already and its declaration is ignored; naming no encoding spares the
    // parser a converting copy of the whole input.
    const int options = XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_IGNORE_ENC;
    // The source only names the document in messages: nothing is fetched relative to it.
    m_reader = xmlReaderForMemory(text.data(), static_cast<int>(text.size()),
                                  source.empty() ? nullptr : source.c_str(), nullptr, options);
    if (m_reader == nullptr) throw std::runtime_error("Could not create the XML reader.");
    xmlTextReaderSetStructuredErrorHandler(m_reader, &SvdReader::OnError, this);
    if (schema != nullptr && xmlTextReaderSetSchema(m_reader, schema) != 0) {
        throw std::runtime_error("Could not attach the schema to the XML reader.");
    }
}

SvdReader::~SvdReader() {
    if (m_reader != nullptr) {
        xmlTextReaderClose(m_reader);
        xmlFreeTextReader(m_reader);
    }
}

void SvdReader::OnError(void* self, xmlErrorPtr error) noexcept {
    auto* reader = static_cast<SvdReader*>(self);
    if (error == nullptr) return;
    // No exception may unwind through libxml2; a failure here surfaces from Read instead.
    try {
        reader->HandleError(*error);
    } catch (...) {
        reader->m_failedWithoutText = true;
    }
}

void SvdReader::HandleError(const xmlError& error) {
    if (error.domain == XML_FROM_SCHEMASV) {
        if (m_schemaEvents(m_reader, error) && !m_failure) {
            // Schema events carry no column and often no line; the reader's position stands in.
            const int line =
                error.line > 0 ? error.line : xmlTextReaderGetParserLineNumber(m_reader);
            const int column =
                error.int2 > 0 ? error.int2 : xmlTextReaderGetParserColumnNumber(m_reader);
            m_failure = XmlErrorText(error, m_lines.FileLine(line), column);
            m_failureLine = line > 0 ? m_lines.FileLine(line) : 0;
            m_failureColumn = m_failureLine > 0 ? column : 0;
        }
        return;
    }
    // Our declarations of "amp" and "lt" are the single-escaped form, which libxml2 reports
    // and then honours; that report is no fault of the SVD file.
    if (error.domain == XML_FROM_TREE && error.code == XML_ERR_ENTITY_PROCESSING) return;
    if (error.level >= XML_ERR_ERROR && !m_failure) {
        if (auto ended = EndedInsideElement(error, m_lines)) {
            m_failure = std::move(ended);
            return;
        }
        std::string text = XmlErrorText(error, m_lines.FileLine(error.line));
        if (NamesOtherLines(error)) text = FileLinesInText(std::move(text), m_lines);
        m_failure = std::move(text);
        m_failureLine = error.line > 0 ? m_lines.FileLine(error.line) : 0;
        m_failureColumn = m_failureLine > 0 ? error.int2 : 0;
    }
}

bool SvdReader::Read() {
    const int rc = xmlTextReaderRead(m_reader);
    if (m_failedWithoutText) throw std::bad_alloc();
    if (m_failure) throw std::runtime_error(*m_failure);
    if (rc < 0) throw std::runtime_error("The SVD file is not well-formed XML.");
    return rc == 1;
}

bool SvdReader::ReadToElement() {
    while (Read()) {
        if (IsElement()) {
            ++m_elementNumber;
            m_element = reinterpret_cast<const char*>(xmlTextReaderConstName(m_reader));
            return true;
        }
    }
    return false;
}

std::string SvdReader::Name() const {
    const xmlChar* name = xmlTextReaderConstName(m_reader);
    return name != nullptr ? reinterpret_cast<const char*>(name) : "";
}

std::optional<std::string> SvdReader::Attribute(const char* name) const {
    // Most elements carry no attribute; asking that first spares the search by name. Our
    // internal subset declares entities only, so no attribute comes from a default.
    if (xmlTextReaderHasAttributes(m_reader) != 1) return std::nullopt;
    xmlChar* value = xmlTextReaderGetAttribute(m_reader, reinterpret_cast<const xmlChar*>(name));
    if (value == nullptr) return std::nullopt;
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

std::string SvdReader::ReadText() {
    std::string text;
    if (xmlTextReaderIsEmptyElement(m_reader) == 1) return text;
    // Texts rarely hold elements: counting the open ones spares asking the reader for the
    // depth of every node.
    std::size_t open = 0;
    while (Read()) {
        const xmlNodePtr node = xmlTextReaderCurrentNode(m_reader);
        if (node != nullptr && node->type == XML_TEXT_NODE) {
            // The reader's value of a text node is its content.
            if (node->content != nullptr) text += reinterpret_cast<const char*>(node->content);
            continue;
        }
        const int type = xmlTextReaderNodeType(m_reader);
        if (type == XML_READER_TYPE_END_ELEMENT) {
            if (open == 0) break;
            --open;
        } else if (type == XML_READER_TYPE_ELEMENT) {
            ++m_elementNumber;
            if (xmlTextReaderIsEmptyElement(m_reader) != 1) ++open;
        } else if (type == XML_READER_TYPE_CDATA) {
            const xmlChar* value = xmlTextReaderConstValue(m_reader);
            if (value != nullptr) text += reinterpret_cast<const char*>(value);
        }
    }
    return text;
}

void SvdReader::Skip() {
    if (xmlTextReaderIsEmptyElement(m_reader) == 1) return;
    const int depth = xmlTextReaderDepth(m_reader);
    while (Read()) {
        const int type = Kind();
        if (type == XML_READER_TYPE_ELEMENT) ++m_elementNumber;
        if (type == XML_READER_TYPE_END_ELEMENT && xmlTextReaderDepth(m_reader) == depth) {
            return;
        }
    }
}

}  // namespace tessaly
