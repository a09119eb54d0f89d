#pragma once

#include <libxml/xmlschemas.h>

namespace korvane::model {

/// The built-in schema of `Top` documents, compiled once per process.
xmlSchemaPtr TopSchema();
/// The built-in schema of `IPCore` documents, compiled once per process.
xmlSchemaPtr ModuleSchema();

}  // namespace korvane::model
