/*
 * Runs a libxml2 push parser over the text just far enough to judge what precedes the root
 * element. The text goes in by chunks, and the SAX callbacks record what they meet in one shared
 * PreCheck, whose flags end the feeding loop. An error met before the root, or a missing root, is
 * thrown; otherwise the doctype flag is the result.
 */
#include "svd/read/svd_pre_check.hpp"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "svd/read/xml_error.hpp"

namespace tessaly {
namespace {

// SAX state: parsing stops at the first element, so only problems before it count.
struct PreCheck {
    xmlParserCtxtPtr context = nullptr;
    bool doctype = false;
    bool element = false;
    XmlErrorCollector errors;
};

void OnDoctype(void* self, const xmlChar*, const xmlChar*, const xmlChar*) {
    static_cast<PreCheck*>(self)->doctype = true;
}

void OnElement(void* self, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**,
               int, int, const xmlChar**) {
    auto* check = static_cast<PreCheck*>(self);
    check->element = true;
    xmlStopParser(check->context);
}

void OnError(void* self, xmlErrorPtr error) {
    auto* check = static_cast<PreCheck*>(self);
    // Errors reported once the root has been seen are dropped, so they cannot make the check
    // throw.
    if (!check->element) XmlErrorCollector::Handle(&check->errors, error);
}

}  // namespace

bool PreCheckSvdText(std::string_view text, const std::string& path) {
    xmlSAXHandler sax;
    std::memset(&sax, 0, sizeof(sax));
    // Without this mark libxml2 would ignore startElementNs and serror; events whose handler stays
    // null are skipped.
    sax.initialized = XML_SAX2_MAGIC;
    sax.internalSubset = &OnDoctype;
    sax.startElementNs = &OnElement;
    sax.serror = &OnError;

    // Declared before the context, so it outlives the parser that keeps its address.
    PreCheck check;
    struct Free {
        void operator()(xmlParserCtxtPtr context) const {
            // The parser may build a document for entity declarations even without handlers.
            if (context->myDoc != nullptr) xmlFreeDoc(context->myDoc);
            xmlFreeParserCtxt(context);
        }
    };
    // The path only names the source in errors; nothing is loaded through it.
    std::unique_ptr<xmlParserCtxt, Free> context(
        xmlCreatePushParserCtxt(&sax, &check, nullptr, 0, path.c_str()));
    if (!context) check.errors.Throw("Could not create the XML parser.");
    check.context = context.get();
    xmlCtxtUseOptions(context.get(), XML_PARSE_NONET | XML_PARSE_IGNORE_ENC);
    xmlSwitchEncoding(context.get(), XML_CHAR_ENCODING_UTF8);

    constexpr std::size_t kChunk = 16 * 1024;
    for (std::size_t at = 0; !check.element && !check.errors.seen; at += kChunk) {
        // For 20000 bytes the passes take 16384 and then 3616, the second marked last. Empty text
        // still gets one closing call of size 0.
        const std::size_t size = std::min(kChunk, text.size() - std::min(at, text.size()));
        const bool last = at + size >= text.size();
        xmlParseChunk(context.get(), text.data() + std::min(at, text.size()),
                      static_cast<int>(size), last ? 1 : 0);
        if (last) break;
    }
    if (check.errors.seen) check.errors.Throw("The SVD file is not well-formed XML.");
    if (!check.element) check.errors.Throw("The SVD file has no root element.");
    return check.doctype;
}

}  // namespace tessaly
