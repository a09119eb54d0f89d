#pragma once

#include <libxml/xmlschemas.h>

#include <memory>
#include <string>
#include <string_view>

namespace tessaly {

/// A compiled XML schema for validating SVD files.
class SvdSchema {
public:
    /// Compiles the schema file at `path`; throws XmlError when it is malformed or invalid.
    static SvdSchema FromFile(const std::string& path);
    /// Compiles the schema from its text; throws XmlError likewise.
    static SvdSchema FromText(std::string_view text);
    /// FromText, except that the built-in schema's text is compiled once and then shared: a
    /// compiled schema is only read while it validates.
    static std::shared_ptr<const SvdSchema> Compiled(std::string_view text);

    xmlSchemaPtr get() const { return m_schema.get(); }

private:
    struct Free {
        void operator()(xmlSchemaPtr schema) const { xmlSchemaFree(schema); }
    };
    std::unique_ptr<xmlSchema, Free> m_schema;
};

}  // namespace tessaly
