/*
 * Compiles the two embedded schema texts with libxml2 and hands out raw pointers to the results.
 * Each schema lives in a function-local static that owns it, so callers must not free the pointer.
 * A failed compilation throws and leaves the static uninitialised, so the next call tries again.
 */
#include "model/load/builtin_schemas.hpp"

#include <libxml/parser.h>

#include <climits>
#include <memory>
#include <string>
#include <string_view>

#include "korvane/exception.hpp"
#include "xml/xml_library.hpp"

namespace korvane::resources {
extern const std::string_view top;
extern const std::string_view module;
}  // namespace korvane::resources

namespace korvane::model {

namespace {

struct SchemaDeleter {
    void operator()(xmlSchemaPtr schema) const { xmlSchemaFree(schema); }
};
using SchemaHandle = std::unique_ptr<xmlSchema, SchemaDeleter>;

// Called by libxml2 for each error; only the first non-null message is kept, with its closing line
// breaks removed so that it fits into an exception text.
void CollectFirstError(void* data, xmlErrorPtr error) noexcept {
    auto* text = static_cast<std::string*>(data);
    if (text->empty() && error != nullptr && error->message != nullptr) {
        // Nothing may throw into libxml2; without memory the error stays "invalid schema".
        try {
            *text = error->message;
        } catch (...) {
            return;
        }
        while (!text->empty() && (text->back() == '\n' || text->back() == '\r')) text->pop_back();
    }
}

SchemaHandle Compile(std::string_view source) {
    EnsureXmlLibraryReady();
    // Declared before the parser, which holds a pointer to it, so it is destroyed after the
    // parser.
    std::string error;
    const std::unique_ptr<xmlSchemaParserCtxt, decltype(&xmlSchemaFreeParserCtxt)> parser(
        xmlSchemaNewMemParserCtxt(source.data(), static_cast<int>(source.size())),
        &xmlSchemaFreeParserCtxt);
    if (!parser) throw QuarlinXMLException(": cannot create the schema parser");
    xmlSchemaSetParserStructuredErrors(parser.get(), &CollectFirstError, &error);
    SchemaHandle schema(xmlSchemaParse(parser.get()));
    // A built-in schema has no location, so its errors start with ": ".
    if (!schema) throw QuarlinXMLException(": " + (error.empty() ? "invalid schema" : error));
    return schema;
}

}  // namespace

xmlSchemaPtr TopSchema() {
    // The language lets one thread initialise a local static while others wait, so concurrent
    // first calls compile once.
    static const SchemaHandle schema = Compile(resources::top);
    return schema.get();
}

xmlSchemaPtr ModuleSchema() {
    static const SchemaHandle schema = Compile(resources::module);
    return schema.get();
}

}  // namespace korvane::model
