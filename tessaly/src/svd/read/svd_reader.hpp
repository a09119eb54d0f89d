#pragma once

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "svd/read/svd_text.hpp"
#include "svd/read/xml_error.hpp"

namespace tessaly {

/// Where the parser stood when the validator reported an event.
struct SchemaEventPlace {
    /// The innermost element open at that point, as the file names it; empty when none.
    const char* element = "";
    /// The parser's line (of the assembled text) and column.
    int line = 0;
    int column = 0;
};

/// What becomes of a schema validation event: true when it must stop the reading.
using SchemaEventHandler =
    std::function<bool(const SchemaEventPlace& place, const xmlError& event)>;

/// A validating streaming reader over the assembled SVD text. The parser runs ahead one input
/// chunk at a time and records what it meets; Read replays it in document order. Validation
/// events go to `schemaEvents` when the replay passes them; a fatal parse error or an event it
/// refuses surfaces as an exception from Read at its place, its lines those of the SVD file by
/// `lines`.
class SvdReader {
public:
    /// `source` names the document in validation events: the SVD file's path as the user gave it.
    /// The text must outlive the reader.
    SvdReader(SvdInput text, SvdLineMap lines, const std::string& source, xmlSchemaPtr schema,
              SchemaEventHandler schemaEvents);
    ~SvdReader();
    SvdReader(const SvdReader&) = delete;
    SvdReader& operator=(const SvdReader&) = delete;

    /// Moves to the next node (start tag, end tag or text); false at the end of the document.
    bool Read() {
        // Most nodes are recorded already and no validation event follows them: those are
        // taken here, the rest (refills, events, failures) out of line.
        if (m_next < m_events.size() && !m_failedWithoutText && !m_failure &&
            (m_next + 1 == m_events.size() || m_events[m_next + 1].kind != Kind::SchemaEvent) &&
            Enter(m_events[m_next])) {
            ++m_next;
            return true;
        }
        return ReadRecorded();
    }
    /// Moves to the first element; false when there is none.
    bool ReadToElement();

    bool IsElement() const { return m_kind == Kind::Start; }
    /// Whether the element that Children or ReadToElement last stood on has this name.
    bool IsNamed(const char* name) const {
        // The first letters mostly differ; comparing them inline spares a call per candidate.
        return m_element != nullptr && m_element[0] == name[0] && std::strcmp(m_element, name) == 0;
    }
    /// The name of the element whose start or end tag the reader stands on.
    std::string Name() const { return m_current != nullptr ? m_current : ""; }
    /// The position, from 1 in document order, of the element that Children or ReadToElement
    /// last stood on among all elements of the document.
    std::uint32_t ElementNumber() const { return m_elementNumber; }
    /// The SVD file's line of the element whose start or end tag the reader stands on (the line
    /// where its start tag ends); 0 when it is not known.
    int Line() const { return m_currentLine > 0 ? m_lines.FileLine(m_currentLine) : 0; }
    bool InNoNamespace() const { return m_kind == Kind::Start && m_noNamespace; }
    /// On a start tag: the value of its attribute of this name in no namespace.
    std::optional<std::string> Attribute(const char* name) const;

    /// On a start tag: the concatenated text inside it, leaving the reader on its end.
    std::string ReadText();
    /// On a start tag: passes over it and everything inside it.
    void Skip();
    /// On a start tag: calls `visit` on each child element, which must consume it.
    template <class Visit>
    void Children(Visit&& visit) {
        if (m_kind != Kind::Start) return;
        const std::size_t depth = m_open.size();
        while (Read()) {
            if (m_kind == Kind::End && m_open.size() < depth) return;
            if (m_kind == Kind::Start) {
                ++m_elementNumber;
                // One name per element; the visitor compares it against many names.
                m_element = m_current;
                visit();
            }
        }
    }

    /// The SVD file's line (as the parser counts lines) of the error that stopped the reading;
    /// 0 when none did or it named no line.
    int FailureLine() const { return m_failureLine; }
    /// The column the parser gave with that error; 0 when none.
    int FailureColumn() const { return m_failureColumn; }

private:
    enum class Kind : std::uint8_t { None, Start, End, Text, SchemaEvent, Failure, Broken };

    // One recorded parser event. Names come from the parser's dictionary, which lives as long
    // as the parser; texts and attribute values are kept in m_texts.
    struct Event {
        const char* name;    // Start: the element's qualified name
        std::uint32_t at;    // Start: line; Text: offset in m_texts; SchemaEvent: index
        std::uint32_t size;  // Start: attributes; Text: length
        Kind kind;
        bool noNamespace;
    };
    struct AttributeValue {
        const char* name;
        std::uint32_t at;
        std::uint32_t size;
    };
    struct RecordedSchemaEvent {
        int code;
        int level;
        int line;
        int column;  // the event's own
        std::string message;
        std::optional<std::string> file;
        SchemaEventPlace place;
    };
    struct OpenElement {
        const char* name;
        int line;
    };
    // An element open where the parser stands.
    struct ParsedElement {
        const char* name;
        const char* nodeName;  // as a tree would name it: without a prefix that names a namespace
        int line;
    };

    static SvdReader* From(void* parser);
    static void OnError(void* self, xmlErrorPtr error) noexcept;
    static void OnSchemaEvent(void* self, xmlErrorPtr error) noexcept;
    static int Locate(void* self, const char** file, unsigned long* line);
    static void OnStart(void* self, const xmlChar* localName, const xmlChar* prefix,
                        const xmlChar* uri, int namespaces, const xmlChar** namespaceList,
                        int attributes, int defaulted, const xmlChar** attributeList);
    static void OnEnd(void* self, const xmlChar* localName, const xmlChar* prefix,
                      const xmlChar* uri);
    static void OnCharacters(void* self, const xmlChar* text, int length);
    static void OnCData(void* self, const xmlChar* text, int length);
    static void OnOther(void* self, const xmlChar* name, const xmlChar* content);
    static void OnComment(void* self, const xmlChar* text);

    // Stands on a start tag, end tag or text; false for any other event.
    bool Enter(const Event& event) {
        switch (event.kind) {
            case Kind::Start:
                m_kind = Kind::Start;
                m_current = event.name;
                m_currentLine = static_cast<int>(event.at);
                m_noNamespace = event.noNamespace;
                m_attributeBegin = m_nextAttribute;
                m_attributeCount = event.size;
                m_nextAttribute += event.size;
                m_open.push_back({event.name, m_currentLine});
                return true;
            case Kind::End:
                m_kind = Kind::End;
                if (!m_open.empty()) {
                    m_current = m_open.back().name;
                    m_currentLine = m_open.back().line;
                    m_open.pop_back();
                }
                return true;
            case Kind::Text:
                m_kind = Kind::Text;
                m_currentText = std::string_view(m_texts).substr(event.at, event.size);
                return true;
            default:
                return false;
        }
    }
    bool ReadRecorded();
    void HandleError(const xmlError& error);
    void RecordText(const xmlChar* text, int length, bool cdata);
    void RecordStart(const xmlChar* name, bool noNamespace, int attributes,
                     const xmlChar** attributeList);
    std::uint32_t KeepText(const xmlChar* text, std::size_t length);
    // Parses input until events are recorded or the input is used up; false at the end.
    bool Refill();
    void FeedChunk();
    void RaiseHugeText(const xmlChar* text, int length);
    void Release() noexcept;
    void Deliver(const RecordedSchemaEvent& event);
    [[noreturn]] void ThrowFailure();

    SvdInput m_text;
    // A piece of the text that lies across two of its stretches.
    std::string m_piece;
    std::size_t m_fed = 0;
    int m_tailStep = 0;
    bool m_parsed = false;
    SvdLineMap m_lines;
    SchemaEventHandler m_schemaEvents;
    // Parse errors bypass the handler that the schema layer takes over and reach the thread's.
    QuietLibxmlErrors m_fallbackErrors;
    xmlSAXHandler m_sax{};
    xmlParserCtxtPtr m_context = nullptr;
    xmlSchemaValidCtxtPtr m_validation = nullptr;
    xmlSchemaSAXPlugPtr m_plug = nullptr;

    // What the parser met in the chunks not yet replayed.
    std::vector<Event> m_events;
    std::vector<AttributeValue> m_attributes;
    std::vector<RecordedSchemaEvent> m_schemaEventList;
    std::string m_texts;
    std::size_t m_next = 0;
    std::size_t m_nextAttribute = 0;
    // The elements open where the parser stands, and the length of the text it last added to.
    std::vector<ParsedElement> m_parsing;
    // Stands in the parser's node stack, which bounds the depth of the document.
    xmlNode m_placeholder{};
    std::size_t m_textRun = 0;
    bool m_inTextRun = false;

    // A fatal parse error, kept until the replay reaches it.
    std::optional<std::string> m_parseFailure;
    int m_parseFailureLine = 0;
    int m_parseFailureColumn = 0;
    // An error event whose handling itself failed (memory exhausted); Read raises bad_alloc.
    bool m_failedWithoutText = false;
    std::optional<std::string> m_failure;
    int m_failureLine = 0;
    int m_failureColumn = 0;

    // Where the replay stands.
    Kind m_kind = Kind::None;
    const char* m_current = nullptr;
    int m_currentLine = 0;
    bool m_noNamespace = false;
    std::size_t m_attributeBegin = 0;
    std::size_t m_attributeCount = 0;
    std::string_view m_currentText;
    std::vector<OpenElement> m_open;
    const char* m_element = nullptr;
    std::uint32_t m_elementNumber = 0;
};

}  // namespace tessaly
