#pragma once

#include <libxml/xmlreader.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "svd/read/svd_text.hpp"
#include "svd/read/xml_error.hpp"

namespace tessaly {

/// What becomes of a schema validation event: true when it must stop the reading.
using SchemaEventHandler = std::function<bool(xmlTextReaderPtr reader, const xmlError& event)>;

/// A validating streaming reader over the assembled SVD text. Validation events go to
/// `schemaEvents`; a fatal parse error or an event it refuses surfaces as an exception from
/// Read, its lines those of the SVD file by `lines`.
class SvdReader {
public:
    /// `source` names the document in validation events: the SVD file's path as the user gave it.
    SvdReader(std::string_view text, SvdLineMap lines, const std::string& source,
              xmlSchemaPtr schema, SchemaEventHandler schemaEvents);
    ~SvdReader();
    SvdReader(const SvdReader&) = delete;
    SvdReader& operator=(const SvdReader&) = delete;

    /// Moves to the next node; false at the end of the document.
    bool Read();
    /// Moves to the first element; false when there is none.
    bool ReadToElement();

    bool IsElement() const { return Kind() == XML_READER_TYPE_ELEMENT; }
    /// Whether the element that Children or ReadToElement last stood on has this name.
    bool IsNamed(const char* name) const {
        // The first letters mostly differ; comparing them inline spares a call per candidate.
        return m_element != nullptr && m_element[0] == name[0] && std::strcmp(m_element, name) == 0;
    }
    std::string Name() const;
    /// The position, from 1 in document order, of the element that Children or ReadToElement
    /// last stood on among all elements of the document.
    std::uint32_t ElementNumber() const { return m_elementNumber; }
    /// The SVD file's line of the element the reader stands on; 0 when it is not known.
    int Line() const {
        const xmlNodePtr node = xmlTextReaderCurrentNode(m_reader);
        const long line = node != nullptr ? xmlGetLineNo(node) : -1;
        return line > 0 ? m_lines.FileLine(static_cast<int>(line)) : 0;
    }
    bool InNoNamespace() const { return xmlTextReaderConstNamespaceUri(m_reader) == nullptr; }
    std::optional<std::string> Attribute(const char* name) const;

    /// On a start element: the concatenated text inside it, leaving the reader on its end.
    std::string ReadText();
    /// On a start element: passes over it and everything inside it.
    void Skip();
    /// On a start element: calls `visit` on each child element, which must consume it.
    template <class Visit>
    void Children(Visit&& visit) {
        if (xmlTextReaderIsEmptyElement(m_reader) == 1) return;
        const int depth = xmlTextReaderDepth(m_reader);
        while (Read()) {
            const int type = Kind();
            if (type == XML_READER_TYPE_END_ELEMENT && xmlTextReaderDepth(m_reader) == depth) {
                return;
            }
            if (type == XML_READER_TYPE_ELEMENT) {
                ++m_elementNumber;
                // One name lookup per element; the visitor compares it against many names.
                m_element = reinterpret_cast<const char*>(xmlTextReaderConstName(m_reader));
                visit();
            }
        }
    }

    xmlTextReaderPtr get() const { return m_reader; }
    /// The SVD file's line (as the parser counts lines) of the error that stopped the reading;
    /// 0 when none did or it named no line.
    int FailureLine() const { return m_failureLine; }
    /// The column the parser gave with that error; 0 when none.
    int FailureColumn() const { return m_failureColumn; }

private:
    /// The reader's node type, except that every text node reads as XML_READER_TYPE_TEXT.
    int Kind() const {
        // xmlTextReaderNodeType tells whitespace from text by walking up the tree for
        // xml:space on every text node; no caller needs that difference.
        const xmlNodePtr node = xmlTextReaderCurrentNode(m_reader);
        if (node != nullptr && node->type == XML_TEXT_NODE) return XML_READER_TYPE_TEXT;
        return xmlTextReaderNodeType(m_reader);
    }

    static void OnError(void* self, xmlErrorPtr error) noexcept;
    void HandleError(const xmlError& error);

    xmlTextReaderPtr m_reader = nullptr;
    SvdLineMap m_lines;
    SchemaEventHandler m_schemaEvents;
    // With a schema attached, parse errors bypass the reader's handler and reach the thread's.
    QuietLibxmlErrors m_fallbackErrors;
    std::optional<std::string> m_failure;
    int m_failureLine = 0;
    int m_failureColumn = 0;
    // An error event whose handling itself failed (memory exhausted); Read raises bad_alloc.
    bool m_failedWithoutText = false;
    const char* m_element = nullptr;
    std::uint32_t m_elementNumber = 0;
};

}  // namespace tessaly
