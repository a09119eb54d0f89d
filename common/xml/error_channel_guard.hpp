#pragma once

#include <libxml/globals.h>
#include <libxml/xmlerror.h>

namespace korvane {

/// While alive, libxml2's thread-wide error channel goes to `handler` with `context` (errors
/// are dropped when there is no handler) and nothing is printed; the thread's previous
/// handlers come back afterwards.
class XmlErrorChannelGuard {
public:
    explicit XmlErrorChannelGuard(xmlStructuredErrorFunc handler = nullptr,
                                  void* context = nullptr);
    ~XmlErrorChannelGuard();
    XmlErrorChannelGuard(const XmlErrorChannelGuard&) = delete;
    XmlErrorChannelGuard& operator=(const XmlErrorChannelGuard&) = delete;

private:
    xmlGenericErrorFunc mGeneric;
    void* mGenericContext;
    xmlStructuredErrorFunc mStructured;
    void* mStructuredContext;
};

}  // namespace korvane
