#include "svd/read/svd_reader.hpp"

#include <libxml/SAX2.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>

#include "svd/read/svd_text.hpp"
#include "svd/read/xml_error.hpp"

namespace tessaly {

namespace {

// The parser takes its input in pieces of this size, after the first four bytes by which it
// tells the encoding: its messages, lines and columns depend on where the pieces end.
constexpr std::size_t kChunk = 512;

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

const char* Text(const xmlChar* text) { return reinterpret_cast<const char*>(text); }

}  // namespace

// The parser hands its handlers itself, or the parser of an entity's text, which shares its
// private data.
SvdReader* SvdReader::From(void* parser) {
    return static_cast<SvdReader*>(static_cast<xmlParserCtxtPtr>(parser)->_private);
}

namespace {}  // namespace

SvdReader::SvdReader(SvdInput text, SvdLineMap lines, const std::string& source,
                     xmlSchemaPtr schema, SchemaEventHandler schemaEvents)
    : m_text(text),
      m_lines(lines),
      m_schemaEvents(std::move(schemaEvents)),
      m_fallbackErrors(&SvdReader::OnError, this) {
    xmlSAXVersion(&m_sax, 2);
    m_sax.startElementNs = &SvdReader::OnStart;
    m_sax.endElementNs = &SvdReader::OnEnd;
    // One handler for both, so the parser never asks whether white space is ignorable.
    m_sax.characters = &SvdReader::OnCharacters;
    m_sax.ignorableWhitespace = &SvdReader::OnCharacters;
    m_sax.cdataBlock = &SvdReader::OnCData;
    m_sax.comment = &SvdReader::OnComment;
    m_sax.processingInstruction = &SvdReader::OnOther;
    // Errors reach the thread's handler, which is ours while the reader lives.
    m_sax.serror = nullptr;
    m_sax.error = nullptr;
    m_sax.warning = nullptr;
    m_placeholder.type = XML_ELEMENT_NODE;

    const char* name = source.empty() ? nullptr : source.c_str();
    m_fed = m_text.size() >= 4 ? 4 : 0;
    const std::string_view first = m_text.Piece(0, m_fed, m_piece);
    // The source only names the document in messages: nothing is fetched relative to it.
    // The library's own handlers, which keep the document type's entities, take the parser as
    // their data; ours find the reader through it.
    m_context = xmlCreatePushParserCtxt(&m_sax, nullptr, m_fed > 0 ? first.data() : nullptr,
                                        static_cast<int>(m_fed), name);
    if (m_context == nullptr) throw std::runtime_error("Could not create the XML reader.");
    m_context->_private = this;
    // Entities of our own internal subset are expanded; nothing is ever fetched: no network,
    // no external DTD, and files with a DOCTYPE of their own are refused before this point.
    // The text is UTF-8 already and its declaration is ignored; naming no encoding spares the
    // parser a converting copy of the whole input.
    xmlCtxtUseOptions(m_context,
                      XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_IGNORE_ENC | XML_PARSE_COMPACT);
    m_context->linenumbers = 1;
    m_context->dictNames = 1;
    m_context->docdict = 1;
    if (schema == nullptr) return;
    m_validation = xmlSchemaNewValidCtxt(schema);
    if (m_validation != nullptr) {
        m_plug = xmlSchemaSAXPlug(m_validation, &m_context->sax, &m_context->userData);
    }
    if (m_plug == nullptr) {
        Release();
        throw std::runtime_error("Could not attach the schema to the XML reader.");
    }
    // The validator streams: the parser's line stands for the element's.
    xmlSchemaValidateSetLocator(m_validation, &SvdReader::Locate, this);
    xmlSchemaSetValidStructuredErrors(m_validation, &SvdReader::OnSchemaEvent, this);
}

SvdReader::~SvdReader() { Release(); }

void SvdReader::Release() noexcept {
    if (m_plug != nullptr) xmlSchemaSAXUnplug(m_plug);
    m_plug = nullptr;
    if (m_validation != nullptr) xmlSchemaFreeValidCtxt(m_validation);
    m_validation = nullptr;
    if (m_context != nullptr) {
        if (m_context->myDoc != nullptr) xmlFreeDoc(m_context->myDoc);
        m_context->myDoc = nullptr;
        xmlFreeParserCtxt(m_context);
    }
    m_context = nullptr;
}

int SvdReader::Locate(void* self, const char** file, unsigned long* line) {
    const auto* reader = static_cast<const SvdReader*>(self);
    if (file != nullptr) *file = nullptr;
    if (line != nullptr) *line = 0;
    if (reader->m_context == nullptr || reader->m_context->input == nullptr) return -1;
    if (file != nullptr) *file = reader->m_context->input->filename;
    if (line != nullptr) *line = static_cast<unsigned long>(reader->m_context->input->line);
    return 0;
}

void SvdReader::OnError(void* self, xmlErrorPtr error) noexcept {
    auto* reader = static_cast<SvdReader*>(self);
    if (error == nullptr) return;
    // No exception may unwind through libxml2; a failure here surfaces from Read instead.
    try {
        if (error->domain == XML_FROM_SCHEMASV) {
            OnSchemaEvent(self, error);
        } else {
            reader->HandleError(*error);
        }
    } catch (...) {
        reader->m_failedWithoutText = true;
    }
}

void SvdReader::OnSchemaEvent(void* self, xmlErrorPtr error) noexcept {
    auto* reader = static_cast<SvdReader*>(self);
    if (error == nullptr) return;
    try {
        RecordedSchemaEvent event;
        event.code = error->code;
        event.level = error->level;
        event.line = error->line;
        event.column = error->int2;
        event.message = error->message != nullptr ? error->message : "";
        if (error->file != nullptr) event.file = error->file;
        if (!reader->m_parsing.empty()) event.place.element = reader->m_parsing.back().name;
        if (reader->m_context != nullptr && reader->m_context->input != nullptr) {
            event.place.line = reader->m_context->input->line;
            event.place.column = reader->m_context->input->col;
        }
        reader->m_events.push_back({nullptr,
                                    static_cast<std::uint32_t>(reader->m_schemaEventList.size()), 0,
                                    Kind::SchemaEvent, false});
        reader->m_schemaEventList.push_back(std::move(event));
    } catch (...) {
        reader->m_failedWithoutText = true;
    }
}

void SvdReader::HandleError(const xmlError& error) {
    // Our declarations of "amp" and "lt" are the single-escaped form, which libxml2 reports
    // and then honours; that report is no fault of the SVD file.
    if (error.domain == XML_FROM_TREE && error.code == XML_ERR_ENTITY_PROCESSING) return;
    if (error.level < XML_ERR_ERROR || m_parseFailure) return;
    // The push parser reports a file that ends inside an element as "Extra content at the end
    // of the document"; the element still open says what happened and where it began.
    if (error.domain == XML_FROM_PARSER && error.code == XML_ERR_DOCUMENT_END &&
        !m_parsing.empty() && m_parsing.back().nodeName != nullptr) {
        const ParsedElement& open = m_parsing.back();
        std::string text = "The file ends too early: element <" + std::string(open.nodeName) +
                           ">, which starts on line " +
                           std::to_string(m_lines.FileLine(open.line)) + ", is not closed.";
        if (error.line > 0) {
            text += " Line " + std::to_string(m_lines.FileLine(error.line)) + ", position " +
                    std::to_string(error.int2) + ".";
        }
        m_parseFailure = std::move(text);
    } else {
        std::string text = XmlErrorText(error, m_lines.FileLine(error.line));
        if (NamesOtherLines(error)) text = FileLinesInText(std::move(text), m_lines);
        m_parseFailure = std::move(text);
    }
    m_parseFailureLine = error.line > 0 ? m_lines.FileLine(error.line) : 0;
    m_parseFailureColumn = m_parseFailureLine > 0 ? error.int2 : 0;
    m_events.push_back({nullptr, 0, 0, Kind::Failure, false});
}

std::uint32_t SvdReader::KeepText(const xmlChar* text, std::size_t length) {
    const std::size_t at = m_texts.size();
    m_texts.append(Text(text), length);
    return static_cast<std::uint32_t>(at);
}

void SvdReader::OnStart(void* self, const xmlChar* localName, const xmlChar* prefix,
                        const xmlChar* uri, int, const xmlChar**, int attributes, int,
                        const xmlChar** attributeList) {
    SvdReader* reader = From(self);
    xmlParserCtxtPtr context = reader->m_context;
    // The parser's node stack bounds the nesting, as it does when a tree is built.
    if (nodePush(context, &reader->m_placeholder) < 0) return;
    try {
        const xmlChar* name = localName;
        if (prefix != nullptr) {
            const xmlChar* qualified = xmlDictQLookup(context->dict, prefix, localName);
            if (qualified != nullptr) name = qualified;
        }
        const int line = context->input != nullptr ? context->input->line : 0;
        reader->m_parsing.push_back(
            {Text(name), Text(prefix != nullptr && uri != nullptr ? localName : name), line});
        reader->m_inTextRun = false;
        reader->RecordStart(name, uri == nullptr, attributes, attributeList);
    } catch (...) {
        reader->m_failedWithoutText = true;
        xmlStopParser(context);
    }
}

void SvdReader::RecordStart(const xmlChar* name, bool noNamespace, int attributes,
                            const xmlChar** attributeList) {
    std::uint32_t kept = 0;
    for (int i = 0; i < attributes; ++i) {
        const xmlChar* const* attribute = attributeList + 5 * i;
        // An attribute with a prefix is in a namespace (or refused) and never asked for.
        if (attribute[1] != nullptr) continue;
        const auto length = static_cast<std::size_t>(attribute[4] - attribute[3]);
        m_attributes.push_back({Text(attribute[0]), KeepText(attribute[3], length),
                                static_cast<std::uint32_t>(length)});
        ++kept;
    }
    const int line = !m_parsing.empty() ? m_parsing.back().line : 0;
    m_events.push_back({Text(name), static_cast<std::uint32_t>(std::max(line, 0)), kept,
                        Kind::Start, noNamespace});
}

void SvdReader::OnEnd(void* self, const xmlChar*, const xmlChar*, const xmlChar*) {
    SvdReader* reader = From(self);
    nodePop(reader->m_context);
    if (!reader->m_parsing.empty()) reader->m_parsing.pop_back();
    reader->m_inTextRun = false;
    try {
        reader->m_events.push_back({nullptr, 0, 0, Kind::End, false});
    } catch (...) {
        reader->m_failedWithoutText = true;
        xmlStopParser(reader->m_context);
    }
}

void SvdReader::OnCharacters(void* self, const xmlChar* text, int length) {
    From(self)->RecordText(text, length, false);
}

void SvdReader::OnCData(void* self, const xmlChar* text, int length) {
    From(self)->RecordText(text, length, true);
}

void SvdReader::OnComment(void* self, const xmlChar*) { From(self)->m_inTextRun = false; }

void SvdReader::OnOther(void* self, const xmlChar*, const xmlChar*) {
    From(self)->m_inTextRun = false;
}

void SvdReader::RecordText(const xmlChar* text, int length, bool cdata) {
    if (length <= 0) return;
    const auto size = static_cast<std::size_t>(length);
    if (cdata) {
        m_inTextRun = false;
    } else {
        // A tree's text node refuses to grow beyond the parser's limit; so does ours.
        if (m_inTextRun && (m_context->options & XML_PARSE_HUGE) == 0 &&
            m_textRun + size > XML_MAX_TEXT_LENGTH) {
            RaiseHugeText(text, length);
            return;
        }
        if (!m_inTextRun) m_textRun = 0;
        m_inTextRun = true;
        m_textRun += size;
    }
    try {
        if (!m_events.empty() && m_events.back().kind == Kind::Text &&
            m_events.back().at + m_events.back().size == m_texts.size()) {
            m_texts.append(Text(text), size);
            m_events.back().size += static_cast<std::uint32_t>(size);
        } else {
            const std::uint32_t at = KeepText(text, size);
            m_events.push_back({nullptr, at, static_cast<std::uint32_t>(size), Kind::Text, false});
        }
    } catch (...) {
        m_failedWithoutText = true;
        xmlStopParser(m_context);
    }
}

// The library's own text handler raises the error, with its wording and place, on a text node
// standing for the text read so far.
void SvdReader::RaiseHugeText(const xmlChar* text, int length) {
    xmlNodePtr holder = xmlNewNode(nullptr, BAD_CAST "text");
    xmlNodePtr piece = xmlNewText(BAD_CAST "");
    if (holder == nullptr || piece == nullptr) {
        xmlFreeNode(holder);
        xmlFreeNode(piece);
        m_failedWithoutText = true;
        xmlStopParser(m_context);
        return;
    }
    xmlAddChild(holder, piece);
    xmlNodePtr node = m_context->node;
    const int nodeLength = m_context->nodelen;
    const int nodeMemory = m_context->nodemem;
    m_context->node = holder;
    m_context->nodelen = static_cast<int>(m_textRun);
    m_context->nodemem = m_context->nodelen + 1;
    xmlSAX2Characters(m_context, text, length);
    m_context->node = node;
    m_context->nodelen = nodeLength;
    m_context->nodemem = nodeMemory;
    xmlFreeNode(holder);
}

void SvdReader::FeedChunk() {
    const std::size_t left = m_text.size() - m_fed;
    // The same pieces as from one whole text: the parser's messages may depend on where a
    // piece ends.
    const std::string_view piece = m_text.Piece(m_fed, std::min(left, kChunk), m_piece);
    const char* at = piece.empty() ? "" : piece.data();
    int rc = 0;
    if (left >= kChunk && m_tailStep == 0) {
        rc = xmlParseChunk(m_context, at, static_cast<int>(kChunk), 0);
        m_fed += kChunk;
    } else if (m_tailStep == 0 && left > 0) {
        rc = xmlParseChunk(m_context, at, static_cast<int>(left), 0);
        m_fed += left;
        m_tailStep = 1;
    } else if (m_tailStep <= 1) {
        // As the text reader feeds it: an empty piece, then the end.
        rc = xmlParseChunk(m_context, at, 0, 0);
        m_tailStep = 2;
    } else {
        rc = xmlParseChunk(m_context, at, 0, 1);
        m_parsed = true;
    }
    if (rc != 0 || m_context->wellFormed == 0) {
        m_parsed = true;
        m_events.push_back({nullptr, 0, 0, Kind::Broken, false});
    }
}

bool SvdReader::Refill() {
    m_events.clear();
    m_attributes.clear();
    m_schemaEventList.clear();
    m_texts.clear();
    m_next = 0;
    m_nextAttribute = 0;
    while (m_events.empty() && !m_parsed) {
        FeedChunk();
        if (m_failedWithoutText) throw std::bad_alloc();
    }
    return !m_events.empty();
}

void SvdReader::Deliver(const RecordedSchemaEvent& recorded) {
    xmlError event{};
    event.domain = XML_FROM_SCHEMASV;
    event.code = recorded.code;
    event.level = static_cast<xmlErrorLevel>(recorded.level);
    event.message = const_cast<char*>(recorded.message.c_str());
    event.file = recorded.file ? const_cast<char*>(recorded.file->c_str()) : nullptr;
    event.line = recorded.line;
    event.int2 = recorded.column;
    if (m_schemaEvents(recorded.place, event) && !m_failure) {
        // Schema events carry no column and often no line; the parser's position stands in.
        const int line = event.line > 0 ? event.line : recorded.place.line;
        const int column = event.int2 > 0 ? event.int2 : recorded.place.column;
        m_failure = XmlErrorText(event, m_lines.FileLine(line), column);
        m_failureLine = line > 0 ? m_lines.FileLine(line) : 0;
        m_failureColumn = m_failureLine > 0 ? column : 0;
    }
}

void SvdReader::ThrowFailure() { throw std::runtime_error(*m_failure); }

bool SvdReader::ReadRecorded() {
    if (m_failedWithoutText) throw std::bad_alloc();
    if (m_failure) ThrowFailure();
    for (;;) {
        if (m_next == m_events.size() && !Refill()) {
            m_kind = Kind::None;
            return false;
        }
        const Event event = m_events[m_next++];
        if (event.kind == Kind::Start || event.kind == Kind::End || event.kind == Kind::Text) {
            // The validator speaks of a node right after the parser passed it: its events come
            // out with the node, before anything the binding does with it.
            while (m_next < m_events.size() && m_events[m_next].kind == Kind::SchemaEvent) {
                Deliver(m_schemaEventList[m_events[m_next++].at]);
                if (m_failure) ThrowFailure();
            }
        }
        switch (event.kind) {
            case Kind::Start:
            case Kind::End:
            case Kind::Text:
                Enter(event);
                return true;
            case Kind::SchemaEvent:
                Deliver(m_schemaEventList[event.at]);
                if (m_failure) ThrowFailure();
                break;
            case Kind::Failure:
            case Kind::Broken:
                if (m_parseFailure) {
                    m_failure = m_parseFailure;
                    m_failureLine = m_parseFailureLine;
                    m_failureColumn = m_parseFailureColumn;
                } else {
                    m_failure = "The SVD file is not well-formed XML.";
                }
                // The validator's events from the step that failed still come out.
                for (std::size_t i = m_next; i < m_events.size(); ++i) {
                    if (m_events[i].kind == Kind::SchemaEvent) {
                        Deliver(m_schemaEventList[m_events[i].at]);
                    }
                }
                ThrowFailure();
            case Kind::None:
                break;
        }
    }
}

bool SvdReader::ReadToElement() {
    while (Read()) {
        if (IsElement()) {
            // The root element is judged only once the input piece it started in is parsed:
            // a fault of the markup there comes first.
            const auto failed = std::find_if(
                m_events.begin() + static_cast<std::ptrdiff_t>(m_next), m_events.end(),
                [](const Event& e) { return e.kind == Kind::Failure || e.kind == Kind::Broken; });
            if (failed != m_events.end()) {
                const auto end = static_cast<std::size_t>(failed - m_events.begin());
                for (; m_next < end; ++m_next) {
                    if (m_events[m_next].kind == Kind::SchemaEvent) {
                        Deliver(m_schemaEventList[m_events[m_next].at]);
                    }
                }
                Read();
            }
            ++m_elementNumber;
            m_element = m_current;
            return true;
        }
    }
    return false;
}

std::optional<std::string> SvdReader::Attribute(const char* name) const {
    if (m_kind != Kind::Start) return std::nullopt;
    for (std::size_t i = m_attributeBegin; i < m_attributeBegin + m_attributeCount; ++i) {
        const AttributeValue& attribute = m_attributes[i];
        if (std::strcmp(attribute.name, name) == 0) {
            return m_texts.substr(attribute.at, attribute.size);
        }
    }
    return std::nullopt;
}

std::string SvdReader::ReadText() {
    std::string text;
    if (m_kind != Kind::Start) return text;
    // Most elements hold one piece of text, or none, and no validation event comes before
    // their end: the text is taken as recorded, without a join.
    std::size_t at = m_next;
    if (at < m_events.size() && m_events[at].kind == Kind::Text) ++at;
    if (at < m_events.size() && m_events[at].kind == Kind::End &&
        (at + 1 == m_events.size() || m_events[at + 1].kind != Kind::SchemaEvent) &&
        !m_failedWithoutText && !m_failure) {
        if (at > m_next) {
            Enter(m_events[m_next]);
            text.assign(m_currentText);
        }
        Enter(m_events[at]);
        m_next = at + 1;
        return text;
    }
    const std::size_t depth = m_open.size();
    while (Read()) {
        if (m_kind == Kind::Text) {
            text += m_currentText;
        } else if (m_kind == Kind::Start) {
            ++m_elementNumber;
        } else if (m_kind == Kind::End && m_open.size() < depth) {
            break;
        }
    }
    return text;
}

void SvdReader::Skip() {
    if (m_kind != Kind::Start) return;
    const std::size_t depth = m_open.size();
    while (Read()) {
        if (m_kind == Kind::Start) {
            ++m_elementNumber;
        } else if (m_kind == Kind::End && m_open.size() < depth) {
            return;
        }
    }
}

}  // namespace tessaly
