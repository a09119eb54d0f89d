#include "model/load/validated_document.hpp"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <climits>
#include <new>
#include <string>

#include "korvane/exception.hpp"
#include "xml/error_channel_guard.hpp"
#include "xml/xml_library.hpp"

namespace korvane::model {

namespace {

struct ParseState {
    xmlParserCtxtPtr parser = nullptr;
    std::string firstError;
    // Set when a callback could not even compose its text; no exception may cross libxml2.
    bool failedWithoutText = false;
};

std::string Located(int line, int column, std::string message) {
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
        message.pop_back();
    }
    // Some libxml2 texts span two lines; a message is one line.
    std::replace(message.begin(), message.end(), '\n', ' ');
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
}

// Keeps the first problem. Runs inside libxml2 callbacks, so it never throws: under memory
// pressure the text itself may fail to allocate, and an exception unwinding through the parser
// would leave the validator plugged into a context that is then freed.
void Record(ParseState& state, int line, int column, const char* message) noexcept {
    if (!state.firstError.empty() || state.failedWithoutText) return;
    try {
        state.firstError = Located(line, column, message);
    } catch (...) {
        state.failedWithoutText = true;
    }
}

void OnError(void* data, xmlErrorPtr error) noexcept {
    auto& state = *static_cast<ParseState*>(data);
    if (error == nullptr || error->level == XML_ERR_WARNING) return;
    int line = error->line;
    int column = error->int2;
    // Validation during parsing has no node positions; the reader's position is the best one.
    if (line == 0 && state.parser != nullptr) {
        line = xmlSAX2GetLineNumber(state.parser);
        column = xmlSAX2GetColumnNumber(state.parser);
    }
    // No xmlStopParser here: libxml2 reports some errors (an unknown encoding) from places that
    // go on using the input the stop frees.
    Record(state, line, column, error->message != nullptr ? error->message : "unknown error");
}

void RefuseDoctype(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) noexcept {
    auto* parser = static_cast<xmlParserCtxtPtr>(ctx);
    auto& state = *static_cast<ParseState*>(parser->_private);
    Record(state, xmlSAX2GetLineNumber(parser), xmlSAX2GetColumnNumber(parser),
           "document type declarations are not allowed");
    // A SAX event is a safe place to stop; nothing after the declaration is needed.
    xmlStopParser(parser);
}

// Puts the parser's own SAX handler back whatever way the parse ends, before the validator
// that owns the plugged handler goes away.
class SchemaPlugGuard {
public:
    explicit SchemaPlugGuard(xmlSchemaSAXPlugPtr plug) : mPlug(plug) {}
    ~SchemaPlugGuard() { xmlSchemaSAXUnplug(mPlug); }
    SchemaPlugGuard(const SchemaPlugGuard&) = delete;
    SchemaPlugGuard& operator=(const SchemaPlugGuard&) = delete;

private:
    xmlSchemaSAXPlugPtr mPlug;
};

}  // namespace

DocumentHandle ParseValidated(std::string_view text, xmlSchemaPtr schema) {
    if (text.empty()) throw QuarlinXMLException(Located(1, 1, "Document is empty"));
    if (text.size() > static_cast<std::size_t>(INT_MAX)) {
        throw QuarlinXMLException(Located(1, 1, "Document is too large"));
    }
    EnsureXmlLibraryReady();
    ParseState state;
    // The thread-wide error channel comes to us for the duration of one parse.
    const XmlErrorChannelGuard guard(&OnError, &state);

    const std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> parser(
        xmlCreateMemoryParserCtxt(text.data(), static_cast<int>(text.size())), &xmlFreeParserCtxt);
    if (!parser) throw QuarlinXMLException("cannot create the XML parser");
    state.parser = parser.get();
    parser->_private = &state;
    xmlCtxtUseOptions(parser.get(), XML_PARSE_NONET | XML_PARSE_BIG_LINES);
    parser->sax->internalSubset = &RefuseDoctype;
    parser->sax->externalSubset = nullptr;
    parser->sax->resolveEntity = nullptr;

    const std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> validator(
        xmlSchemaNewValidCtxt(schema), &xmlSchemaFreeValidCtxt);
    if (!validator) throw QuarlinXMLException("cannot create the schema validator");
    xmlSchemaSetValidStructuredErrors(validator.get(), &OnError, &state);

    bool valid = false;
    {
        xmlSchemaSAXPlugPtr plug =
            xmlSchemaSAXPlug(validator.get(), &parser->sax, &parser->userData);
        if (plug == nullptr) throw QuarlinXMLException("cannot attach the schema validator");
        const SchemaPlugGuard unplug(plug);
        xmlParseDocument(parser.get());
        valid = xmlSchemaIsValid(validator.get()) == 1;
    }

    DocumentHandle doc(parser->myDoc);
    parser->myDoc = nullptr;
    if (!state.firstError.empty()) throw QuarlinXMLException(state.firstError);
    if (state.failedWithoutText) throw std::bad_alloc();
    if (!parser->wellFormed || !doc) {
        throw QuarlinXMLException(Located(1, 1, "Document is not well-formed"));
    }
    if (!valid) {
        throw QuarlinXMLException(Located(1, 1, "Document does not match its schema"));
    }
    return doc;
}

}  // namespace korvane::model
