#include "svd/read/xml_error.hpp"

#include <new>

#include "text/message_line.hpp"

namespace tessaly {

std::string XmlErrorText(const xmlError& error, int line, int column) {
    // The library ends its texts with a line break and puts some inside them.
    std::string text =
        korvane::MessageLine(error.message != nullptr ? error.message : "Unknown XML error");
    if (line < 0) line = error.line;
    if (column < 0) column = error.int2;
    if (line > 0) {
        text += " Line " + std::to_string(line) + ", position " + std::to_string(column) + ".";
    }
    return text;
}

void XmlErrorCollector::Handle(void* collector, xmlErrorPtr error) noexcept {
    auto* self = static_cast<XmlErrorCollector*>(collector);
    if (error == nullptr || self->seen || error->level < XML_ERR_ERROR) return;
    self->seen = true;
    // An exception must not unwind through libxml2, which would leave its state half changed.
    try {
        self->source = error->file != nullptr ? error->file : "";
        self->message = XmlErrorText(*error);
        self->line = error->line > 0 ? error->line : 0;
        self->column = self->line > 0 ? error->int2 : 0;
    } catch (...) {
        self->withoutText = true;
    }
}

void XmlErrorCollector::Throw(const std::string& fallback) const {
    if (withoutText) throw std::bad_alloc();
    if (seen) throw XmlError(source, message, line, column);
    throw XmlError("", fallback);
}

}  // namespace tessaly
