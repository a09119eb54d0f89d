#include "convert/xml_text_writer.hpp"

#include <cstring>
#include <stdexcept>

namespace tessaly {
namespace {

const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

}  // namespace

int XmlTextWriter::Append(void* text, const char* data, int length) {
    static_cast<std::string*>(text)->append(data, static_cast<std::size_t>(length));
    return length;
}

XmlTextWriter::XmlTextWriter() {
    xmlOutputBufferPtr output =
        xmlOutputBufferCreateIO(&XmlTextWriter::Append, nullptr, &m_text, nullptr);
    if (output == nullptr) throw std::runtime_error("Could not create the XML output buffer.");
    // The writer owns the output buffer from here on, also when it fails to start.
    m_writer = xmlNewTextWriter(output);
    if (m_writer == nullptr) {
        xmlOutputBufferClose(output);
        throw std::runtime_error("Could not create the XML writer.");
    }
    Check(xmlTextWriterStartDocument(m_writer, "1.0", "UTF-8", nullptr));
}

XmlTextWriter::~XmlTextWriter() { xmlFreeTextWriter(m_writer); }

void XmlTextWriter::Check(int rc) const {
    if (rc < 0) throw std::runtime_error("Could not write the intermediate XML document.");
}

void XmlTextWriter::Indent(std::size_t depth) {
    m_indent.assign(1, '\n');
    m_indent.append(2 * depth, ' ');
    Check(
        xmlTextWriterWriteRawLen(m_writer, X(m_indent.c_str()), static_cast<int>(m_indent.size())));
}

void XmlTextWriter::StartElement(const char* name) {
    if (!m_hasChildren.empty()) {
        m_hasChildren.back() = true;
        Indent(m_hasChildren.size());
    }
    Check(xmlTextWriterStartElement(m_writer, X(name)));
    m_hasChildren.push_back(false);
}

void XmlTextWriter::Attribute(const char* name, const std::optional<std::string>& value) {
    Check(xmlTextWriterWriteAttribute(m_writer, X(name), X(value ? value->c_str() : "")));
}

void XmlTextWriter::EndElement() {
    const bool hasChildren = m_hasChildren.back();
    m_hasChildren.pop_back();
    if (hasChildren) Indent(m_hasChildren.size());
    Check(xmlTextWriterEndElement(m_writer));
}

void XmlTextWriter::Element(const char* name, const std::optional<std::string>& text) {
    const char* content = text ? text->c_str() : "";
    // Most leaves hold text without markup characters: their whole line goes out in one raw
    // write, which keeps the writer's per-element bookkeeping off the hot path. libxml2
    // escapes the rest.
    if (!m_hasChildren.empty() && std::strpbrk(content, "&<>\r") == nullptr) {
        m_hasChildren.back() = true;
        m_indent.assign(1, '\n');
        m_indent.append(2 * m_hasChildren.size(), ' ');
        m_indent.append(1, '<').append(name).append(1, '>').append(content);
        m_indent.append("</").append(name).append(1, '>');
        Check(xmlTextWriterWriteRawLen(m_writer, X(m_indent.c_str()),
                                       static_cast<int>(m_indent.size())));
        return;
    }
    StartElement(name);
    Check(xmlTextWriterWriteString(m_writer, X(content)));
    EndElement();
}

void XmlTextWriter::SchemaNamespaces() {
    Attribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    Attribute("xmlns:xsd", "http://www.w3.org/2001/XMLSchema");
}

std::string XmlTextWriter::Finish() {
    while (!m_hasChildren.empty()) EndElement();
    Check(xmlTextWriterEndDocument(m_writer));
    Check(xmlTextWriterFlush(m_writer));
    return std::move(m_text);
}

}  // namespace tessaly
