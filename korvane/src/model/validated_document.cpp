/*
 * Parses an XML text and checks it against a schema in one pass, returning the tree only when both
 * succeed. The validator is plugged in between the parser and its tree-building handlers, so
 * violations show up while reading. Errors from either side and a DOCTYPE end in Fail, which keeps
 * the first message in ParseState and stops the parser. ParseValidated then unplugs the validator,
 * takes over the tree and throws that message if there is one.
 */
#include "model/validated_document.hpp"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <climits>
#include <string>

#include "korvane/exception.hpp"
#include "xml/error_channel_guard.hpp"
#include "xml/xml_library.hpp"

namespace korvane::model {

namespace {

struct ParseState {
    xmlParserCtxtPtr parser = nullptr;
    std::string firstError;
};

std::string Located(int line, int column, std::string message) {
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
        message.pop_back();
    }
    // Some libxml2 texts span two lines; a message is one line.
    std::replace(message.begin(), message.end(), '\n', ' ');
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
}

void Fail(ParseState& state, int line, int column, std::string message) {
    if (state.firstError.empty()) {
        state.firstError = Located(line, column, std::move(message));
    }
    // The first problem rejects the document; reading on only costs time.
    xmlStopParser(state.parser);
}

void OnError(void* data, xmlErrorPtr error) {
    auto& state = *static_cast<ParseState*>(data);
    if (error == nullptr || error->level == XML_ERR_WARNING) return;
    int line = error->line;
    // libxml2 carries the column of a parser error in int2.
    int column = error->int2;
    // Validation during parsing has no node positions; the reader's position is the best one.
    if (line == 0 && state.parser != nullptr) {
        line = xmlSAX2GetLineNumber(state.parser);
        column = xmlSAX2GetColumnNumber(state.parser);
    }
    Fail(state, line, column, error->message != nullptr ? error->message : "unknown error");
}

void RefuseDoctype(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    auto* parser = static_cast<xmlParserCtxtPtr>(ctx);
    auto& state = *static_cast<ParseState*>(parser->_private);
    Fail(state, xmlSAX2GetLineNumber(parser), xmlSAX2GetColumnNumber(parser),
         "document type declarations are not allowed");
}

}  // namespace

DocumentHandle ParseValidated(std::string_view text, xmlSchemaPtr schema) {
    if (text.empty()) throw QuarlinXMLException(Located(1, 1, "Document is empty"));
    // The parser takes the length as an int, so a longer text would be cut or turn negative in the
    // cast.
    if (text.size() > static_cast<std::size_t>(INT_MAX)) {
        throw QuarlinXMLException(Located(1, 1, "Document is too large"));
    }
    EnsureXmlLibraryReady();
    // Declared before the guard, the parser and the validator, so it is destroyed after them; all
    // three are given its address.
    ParseState state;
    // The thread-wide error channel comes to us for the duration of one parse.
    const XmlErrorChannelGuard guard(&OnError, &state);

    const std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> parser(
        xmlCreateMemoryParserCtxt(text.data(), static_cast<int>(text.size())), &xmlFreeParserCtxt);
    if (!parser) throw QuarlinXMLException("cannot create the XML parser");
    state.parser = parser.get();
    // RefuseDoctype gets only the parser context and finds the state through this field.
    parser->_private = &state;
    xmlCtxtUseOptions(parser.get(), XML_PARSE_NONET | XML_PARSE_BIG_LINES);
    // The handlers must be set before xmlSchemaSAXPlug, which forwards events to the table it
    // finds at that moment.
    parser->sax->internalSubset = &RefuseDoctype;
    parser->sax->externalSubset = nullptr;
    parser->sax->resolveEntity = nullptr;

    const std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> validator(
        xmlSchemaNewValidCtxt(schema), &xmlSchemaFreeValidCtxt);
    if (!validator) throw QuarlinXMLException("cannot create the schema validator");
    xmlSchemaSetValidStructuredErrors(validator.get(), &OnError, &state);

    xmlSchemaSAXPlugPtr plug = xmlSchemaSAXPlug(validator.get(), &parser->sax, &parser->userData);
    if (plug == nullptr) throw QuarlinXMLException("cannot attach the schema validator");
    xmlParseDocument(parser.get());
    const bool valid = xmlSchemaIsValid(validator.get()) == 1;
    // The plug put its own table into parser->sax. The original must be back before the parser
    // context is freed, because that frees the table too.
    xmlSchemaSAXUnplug(plug);

    // xmlFreeParserCtxt doesn't free the document, so the handle takes it before the checks that
    // may throw.
    DocumentHandle doc(parser->myDoc);
    parser->myDoc = nullptr;
    if (!state.firstError.empty()) throw QuarlinXMLException(state.firstError);
    if (!parser->wellFormed || !doc) {
        throw QuarlinXMLException(Located(1, 1, "Document is not well-formed"));
    }
    if (!valid) {
        throw QuarlinXMLException(Located(1, 1, "Document does not match its schema"));
    }
    return doc;
}

}  // namespace korvane::model
