#include "convert/xml_text_writer.hpp"

#include <stdexcept>

namespace tessaly {
namespace {

const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

}  // namespace

XmlTextWriter::XmlTextWriter() {
    m_buffer = xmlBufferCreate();
    if (m_buffer == nullptr) throw std::runtime_error("Could not create the XML buffer.");
    m_writer = xmlNewTextWriterMemory(m_buffer, 0);
    if (m_writer == nullptr) {
        xmlBufferFree(m_buffer);
        throw std::runtime_error("Could not create the XML writer.");
    }
    Check(xmlTextWriterSetIndent(m_writer, 1));
    Check(xmlTextWriterSetIndentString(m_writer, X("  ")));
    Check(xmlTextWriterStartDocument(m_writer, "1.0", "UTF-8", nullptr));
}

XmlTextWriter::~XmlTextWriter() {
    xmlFreeTextWriter(m_writer);
    xmlBufferFree(m_buffer);
}

void XmlTextWriter::Check(int rc) const {
    if (rc < 0) throw std::runtime_error("Could not write the intermediate XML document.");
}

void XmlTextWriter::StartElement(const char* name) {
    Check(xmlTextWriterStartElement(m_writer, X(name)));
}

void XmlTextWriter::Attribute(const char* name, const std::optional<std::string>& value) {
    Check(xmlTextWriterWriteAttribute(m_writer, X(name), X(value ? value->c_str() : "")));
}

void XmlTextWriter::EndElement() { Check(xmlTextWriterEndElement(m_writer)); }

void XmlTextWriter::Element(const char* name, const std::optional<std::string>& text) {
    Check(xmlTextWriterWriteElement(m_writer, X(name), X(text ? text->c_str() : "")));
}

void XmlTextWriter::SchemaNamespaces() {
    Attribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    Attribute("xmlns:xsd", "http://www.w3.org/2001/XMLSchema");
}

std::string XmlTextWriter::Finish() {
    Check(xmlTextWriterEndDocument(m_writer));
    Check(xmlTextWriterFlush(m_writer));
    return std::string(reinterpret_cast<const char*>(xmlBufferContent(m_buffer)),
                       static_cast<std::size_t>(xmlBufferLength(m_buffer)));
}

}  // namespace tessaly
