/*
 * Saves libxml2's error handlers on construction, installs its own and restores the saved ones on
 * destruction, so nested guards must end in reverse order.
 */
#include "xml/error_channel_guard.hpp"

namespace korvane {
namespace {

void IgnoreGeneric(void*, const char*, ...) {}
void IgnoreStructured(void*, xmlErrorPtr) {}

}  // namespace

XmlErrorChannelGuard::XmlErrorChannelGuard(xmlStructuredErrorFunc handler, void* context)
    : mGeneric(xmlGenericError),
      mGenericContext(xmlGenericErrorContext),
      mStructured(xmlStructuredError),
      mStructuredContext(xmlStructuredErrorContext) {
    // A null function would bring back libxml2's default printing to stderr, hence the empty one.
    xmlSetGenericErrorFunc(nullptr, &IgnoreGeneric);
    if (handler != nullptr) {
        xmlSetStructuredErrorFunc(context, handler);
    } else {
        xmlSetStructuredErrorFunc(nullptr, &IgnoreStructured);
    }
}

XmlErrorChannelGuard::~XmlErrorChannelGuard() {
    xmlSetGenericErrorFunc(mGenericContext, mGeneric);
    xmlSetStructuredErrorFunc(mStructuredContext, mStructured);
}

}  // namespace korvane
