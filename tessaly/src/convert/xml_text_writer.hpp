#pragma once

#include <libxml/xmlwriter.h>

#include <optional>
#include <string>
#include <vector>

namespace tessaly {

/// An indented UTF-8 XML document written into memory through libxml2.
class XmlTextWriter {
public:
    /// Starts a document with the XML declaration (version 1.0, UTF-8).
    XmlTextWriter();
    ~XmlTextWriter();
    XmlTextWriter(const XmlTextWriter&) = delete;
    XmlTextWriter& operator=(const XmlTextWriter&) = delete;

    void StartElement(const char* name);
    /// An absent value is written as the empty value.
    void Attribute(const char* name, const std::optional<std::string>& value);
    void EndElement();
    /// A whole element holding `text`; an absent text gives an empty element.
    void Element(const char* name, const std::optional<std::string>& text);
    /// Declares the "xsi" and "xsd" prefixes on the current element.
    void SchemaNamespaces();
    /// Closes every open element and returns the document text.
    std::string Finish();

private:
    void Check(int rc) const;

    static int Append(void* text, const char* data, int length);

    void Indent(std::size_t depth);

    // libxml2 writes through an output buffer straight into this text.
    std::string m_text;
    // Indentation is ours: one raw write per line instead of one call per level.
    std::vector<bool> m_hasChildren;
    std::string m_indent;
    xmlTextWriterPtr m_writer = nullptr;
};

}  // namespace tessaly
