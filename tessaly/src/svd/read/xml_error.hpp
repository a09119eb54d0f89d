#pragma once

#include <libxml/globals.h>
#include <libxml/xmlerror.h>

#include <stdexcept>
#include <string>

#include "xml/error_channel_guard.hpp"

namespace tessaly {

/// A syntax or schema error reported by libxml2, with the source it names (may be empty).
class XmlError : public std::runtime_error {
public:
    XmlError(std::string source, const std::string& message, int line = 0, int column = 0)
        : std::runtime_error(message), source(std::move(source)), line(line), column(column) {}

    std::string source;
    /// Where the parser stood (its line count, from 1); 0 when unknown.
    int line;
    int column;
};

/// Collects the first error that libxml2 reports through a structured handler.
struct XmlErrorCollector {
    /// Install as the handler with `this` as user data; never throws into libxml2.
    static void Handle(void* collector, xmlErrorPtr error) noexcept;
    /// Throws the collected error, or `fallback` when none was collected.
    [[noreturn]] void Throw(const std::string& fallback) const;

    bool seen = false;
    /// The error's text could not be composed (memory exhausted); Throw raises std::bad_alloc.
    bool withoutText = false;
    std::string source;
    std::string message;
    int line = 0;
    int column = 0;
};

/// While alive, libxml2 errors that no context catches go to a handler (dropped by default)
/// instead of being printed.
using QuietLibxmlErrors = korvane::XmlErrorChannelGuard;

/// The text of a libxml2 error: its message as one line (MessageLine), with its place;
/// `line` and `column` replace the error's own when given.
std::string XmlErrorText(const xmlError& error, int line = -1, int column = -1);

}  // namespace tessaly
