#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/document_sink.hpp"

namespace tessaly {

/// An indented UTF-8 XML document written into memory, byte for byte as libxml2's
/// xmlTextWriter writes it (no self-indentation; two blanks per level added here).
class XmlTextWriter final : public DocumentSink {
public:
    /// Starts a document with the XML declaration (version 1.0, UTF-8).
    XmlTextWriter();
    /// The same, assembled in `room`, whose capacity serves document after document; Finish
    /// copies the text out.
    explicit XmlTextWriter(std::string& room);
    XmlTextWriter(const XmlTextWriter&) = delete;
    XmlTextWriter& operator=(const XmlTextWriter&) = delete;

    void StartElement(std::string_view name) override;
    void Attribute(std::string_view name, std::string_view value) override;
    void EndElement() override;
    void Element(std::string_view name, std::string_view text) override;
    void SchemaNamespaces() override;
    /// Closes every open element and returns the document text.
    std::string Finish();

private:
    struct OpenElement {
        std::string_view name;
        bool hasChildren;
        // The start tag still waits for its ">" or "/>".
        bool tagOpen;
    };

    /// Ends the start tag of the innermost element and starts a new line below it.
    void NewChildLine();

    std::string m_ownText;
    // Grown once and reused instead of doubling afresh for every document.
    std::string* m_room = nullptr;
    std::string& m_text;
    std::vector<OpenElement> m_open;
};

/// The text of an optional value; an absent value is written as the empty text.
inline std::string_view OrEmpty(const std::optional<std::string>& text) {
    return text ? std::string_view(*text) : std::string_view();
}

}  // namespace tessaly
