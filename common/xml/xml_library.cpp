#include "xml/xml_library.hpp"

#include <libxml/parser.h>
#include <libxml/xmlschemastypes.h>

namespace korvane {

void EnsureXmlLibraryReady() {
    // libxml2 2.9 sets these up lazily on first use and not thread-safely; a function-local
    // static runs the set-up exactly once even when the first calls come from several threads.
    static const bool ready = [] {
        xmlInitParser();
        xmlSchemaInitTypes();
        return true;
    }();
    (void)ready;
}

namespace {

// Also at load time, while the dynamic loader runs one initialiser after another: then the
// set-up cannot race with the other library's, nor with a host thread that enters this one.
[[maybe_unused]] const bool kReadyAtLoad = (EnsureXmlLibraryReady(), true);

}  // namespace

}  // namespace korvane
