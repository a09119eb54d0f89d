#pragma once

namespace korvane {

/// Sets up libxml2's globals and schema types once per process before the library parses,
/// validates or writes XML, so that a host need not know about libxml2 and may run models and
/// conversions on several threads. Cheap after the first call.
void EnsureXmlLibraryReady();

}  // namespace korvane
