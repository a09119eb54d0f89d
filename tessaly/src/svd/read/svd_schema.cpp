/*
 * Compiles XML schemas with libxml2, from a file or from memory. Both ways send the thread's
 * errors and the schema parser's to one collector, whose first error becomes the exception.
 * Compiled wraps the in-memory way and shares one result for the built-in text.
 */
#include "svd/read/svd_schema.hpp"

#include "svd/read/xml_error.hpp"
#include "tessaly/builtin_schema.hpp"

namespace tessaly {
namespace {

struct ParserContextFree {
    void operator()(xmlSchemaParserCtxtPtr context) const { xmlSchemaFreeParserCtxt(context); }
};

}  // namespace

SvdSchema SvdSchema::FromFile(const std::string& path) {
    std::unique_ptr<xmlSchemaParserCtxt, ParserContextFree> context(
        xmlSchemaNewParserCtxt(path.c_str()));
    // Declared before the route, so it outlives the handler that writes to it.
    XmlErrorCollector errors;
    // The schema document's own syntax errors come through the thread's handler.
    const QuietLibxmlErrors route(&XmlErrorCollector::Handle, &errors);
    if (!context) errors.Throw("Could not read the schema file '" + path + "'.");
    xmlSchemaSetParserStructuredErrors(context.get(), &XmlErrorCollector::Handle, &errors);
    SvdSchema schema;
    schema.m_schema.reset(xmlSchemaParse(context.get()));
    // A schema returned despite a reported error is refused too; warnings do not set `seen`.
    if (!schema.m_schema || errors.seen) errors.Throw("The schema file '" + path + "' is invalid.");
    return schema;
}

SvdSchema SvdSchema::FromText(std::string_view text) {
    std::unique_ptr<xmlSchemaParserCtxt, ParserContextFree> context(
        xmlSchemaNewMemParserCtxt(text.data(), static_cast<int>(text.size())));
    XmlErrorCollector errors;
    const QuietLibxmlErrors route(&XmlErrorCollector::Handle, &errors);
    // Empty text gets no context from libxml2 and ends here.
    if (!context) errors.Throw("Could not read the schema text.");
    xmlSchemaSetParserStructuredErrors(context.get(), &XmlErrorCollector::Handle, &errors);
    SvdSchema schema;
    schema.m_schema.reset(xmlSchemaParse(context.get()));
    if (!schema.m_schema || errors.seen) errors.Throw("The schema text is invalid.");
    return schema;
}

std::shared_ptr<const SvdSchema> SvdSchema::Compiled(std::string_view text) {
    const std::string_view builtIn = BuiltinSvdSchema();
    // Compares address and length, not content: an equal copy elsewhere is compiled anew on each
    // call.
    if (text.data() != builtIn.data() || text.size() != builtIn.size()) {
        return std::make_shared<const SvdSchema>(FromText(text));
    }
    // Each file of a batch would otherwise compile it again.
    static const std::shared_ptr<const SvdSchema> shared =
        std::make_shared<const SvdSchema>(FromText(builtIn));
    // Had that compilation thrown, the static would stay unset and the next call would retry.
    return shared;
}

}  // namespace tessaly
