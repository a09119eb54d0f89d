#pragma once

#include <libxml/tree.h>
#include <libxml/xmlschemas.h>

#include <memory>
#include <string_view>

namespace korvane::model {

struct DocumentDeleter {
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};
/// An owned libxml2 document tree.
using DocumentHandle = std::unique_ptr<xmlDoc, DocumentDeleter>;

/// Parses `text` and validates it against `schema` while it is read. Refuses document type
/// declarations, never touches the network and keeps libxml2's size and depth limits.
/// Throws QuarlinXMLException "line L, column C: <reason>" on the first problem.
DocumentHandle ParseValidated(std::string_view text, xmlSchemaPtr schema);

}  // namespace korvane::model
