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

    xmlSchemaPtr get() const { return m_schema.get(); }

private:
    struct Free {
        void operator()(xmlSchemaPtr schema) const { xmlSchemaFree(schema); }
    };
    std::unique_ptr<xmlSchema, Free> m_schema;
};

}  // namespace tessaly
