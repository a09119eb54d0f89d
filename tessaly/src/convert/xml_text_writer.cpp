/*
 * Assembles an indented XML document in one string. A stack of open elements gives the indentation
 * depth and remembers whether the newest start tag is still unfinished, which lets attributes
 * follow it and lets an element without children close as "/>". Values are scanned first and
 * copied straight through when the table marks none of their characters; otherwise libxml2 escapes
 * them. Finish closes what is still open and returns the text.
 */
#include "convert/xml_text_writer.hpp"

#include <libxml/entities.h>
#include <libxml/tree.h>

#include <memory>
#include <stdexcept>

namespace tessaly {
namespace {

// Every text goes out as it is unless it holds a character that needs escaping; the rare
// rest is escaped by libxml2's own routines, the ones its text writer uses.

// One table lookup per character: texts are most of the output.
struct EscapeTable {
    bool text[256] = {};
    bool attribute[256] = {};
    constexpr EscapeTable() {
        for (const unsigned char c : {'&', '<', '>', '\r'}) text[c] = true;
        // Line breaks and tabs count here because an XML parser turns them into blanks when they
        // stand unescaped in an attribute value.
        for (const unsigned char c : {'&', '<', '>', '"', '\n', '\r', '\t'}) attribute[c] = true;
    }
};
constexpr EscapeTable kEscape;

bool NeedsTextEscape(std::string_view text) {
    for (const char c : text) {
        // Without the cast, bytes from 0x80 up could be negative as char and index in front of the
        // table.
        if (kEscape.text[static_cast<unsigned char>(c)]) return true;
    }
    return false;
}

bool NeedsAttributeEscape(std::string_view text) {
    for (const char c : text) {
        if (kEscape.attribute[static_cast<unsigned char>(c)]) return true;
    }
    return false;
}

struct XmlFree {
    void operator()(void* text) const { xmlFree(text); }
};
struct BufferFree {
    void operator()(xmlBufferPtr buffer) const { xmlBufferFree(buffer); }
};
struct DocFree {
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};

[[noreturn]] void Fail() {
    throw std::runtime_error("Could not write the intermediate XML document.");
}

// Element text: the characters "&<>\"" and carriage return become references.
void AppendEscapedText(std::string& out, std::string_view text) {
    // libxml2 reads up to a terminating zero, which a string_view does not promise, hence the
    // copy.
    const std::string copy(text);
    std::unique_ptr<xmlChar, XmlFree> escaped(
        xmlEncodeSpecialChars(nullptr, reinterpret_cast<const xmlChar*>(copy.c_str())));
    if (!escaped) Fail();
    out.append(reinterpret_cast<const char*>(escaped.get()));
}

// Attribute values are escaped for a document that declares UTF-8, so characters outside
// ASCII stay as they are.
void AppendEscapedAttribute(std::string& out, std::string_view text) {
    // Made once, on first use, and kept for the life of the program; C++ guarantees that
    // concurrent first calls wait for the one initialisation.
    static const std::unique_ptr<xmlDoc, DocFree> utf8Document = [] {
        std::unique_ptr<xmlDoc, DocFree> doc(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
        // The document owns this string and xmlFreeDoc releases it, so it has to come from
        // libxml2's allocator.
        if (doc) doc->encoding = xmlStrdup(reinterpret_cast<const xmlChar*>("UTF-8"));
        return doc;
    }();
    // A failed set-up is not tried again: the static stays as it is, and later calls fail here
    // too.
    if (!utf8Document || utf8Document->encoding == nullptr) Fail();
    std::unique_ptr<xmlBuffer, BufferFree> buffer(xmlBufferCreate());
    if (!buffer) Fail();
    const std::string copy(text);
    xmlAttrSerializeTxtContent(buffer.get(), utf8Document.get(), nullptr,
                               reinterpret_cast<const xmlChar*>(copy.c_str()));
    out.append(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
               static_cast<std::size_t>(xmlBufferLength(buffer.get())));
}

}  // namespace

// m_text refers to m_ownText here and to the caller's string in the other constructor, so the
// remaining code need not know which one it fills.
XmlTextWriter::XmlTextWriter() : m_text(m_ownText) {
    m_text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
}

// The room must outlive the writer. Its old content is replaced, while the assignment can reuse
// the capacity it already has.
XmlTextWriter::XmlTextWriter(std::string& room) : m_room(&room), m_text(room) {
    m_text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
}

// Needs at least one open element.
void XmlTextWriter::NewChildLine() {
    OpenElement& parent = m_open.back();
    if (parent.tagOpen) {
        m_text += '>';
        parent.tagOpen = false;
    }
    parent.hasChildren = true;
    m_text += '\n';
    // Runs before the child is pushed, so the stack size equals the child's depth: below Top and
    // SubSystem it is 2, which gives four blanks.
    m_text.append(2 * m_open.size(), ' ');
}

void XmlTextWriter::StartElement(std::string_view name) {
    if (!m_open.empty()) {
        NewChildLine();
    }
    m_text += '<';
    m_text += name;
    m_open.push_back({name, false, true});
}

void XmlTextWriter::Attribute(std::string_view name, std::string_view value) {
    // Once a child has started or the element has ended, the start tag is closed and an attribute
    // has nowhere to go.
    if (m_open.empty() || !m_open.back().tagOpen) Fail();
    m_text += ' ';
    m_text += name;
    m_text += "=\"";
    if (NeedsAttributeEscape(value)) {
        AppendEscapedAttribute(m_text, value);
    } else {
        m_text += value;
    }
    m_text += '"';
}

void XmlTextWriter::EndElement() {
    if (m_open.empty()) Fail();
    // A copy, because pop_back destroys the entry. Popping first also makes the stack size the
    // depth of this element, as the indentation of its end tag needs.
    const OpenElement element = m_open.back();
    m_open.pop_back();
    if (element.tagOpen) {
        m_text += "/>";
        return;
    }
    if (element.hasChildren) {
        m_text += '\n';
        m_text.append(2 * m_open.size(), ' ');
    }
    m_text += "</";
    m_text += element.name;
    m_text += '>';
}

// Written whole on its own line and never pushed. An empty text gives "<a></a>", unlike
// StartElement followed by EndElement, which gives "<a/>".
void XmlTextWriter::Element(std::string_view name, std::string_view text) {
    if (!m_open.empty()) NewChildLine();
    m_text += '<';
    m_text += name;
    m_text += '>';
    if (NeedsTextEscape(text)) {
        AppendEscapedText(m_text, text);
    } else {
        m_text += text;
    }
    m_text += "</";
    m_text += name;
    m_text += '>';
}

void XmlTextWriter::SchemaNamespaces() {
    // Goes through Attribute, so it fails unless a start tag is still open.
    Attribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    Attribute("xmlns:xsd", "http://www.w3.org/2001/XMLSchema");
}

std::string XmlTextWriter::Finish() {
    while (!m_open.empty()) EndElement();
    m_text += '\n';
    // Returns a copy, so that the shared room keeps its capacity for the next document.
    if (m_room != nullptr) return m_text;
    // The writer's own text is moved out, which leaves nothing to go on writing to.
    return std::move(m_text);
}

}  // namespace tessaly
