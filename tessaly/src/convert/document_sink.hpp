#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessaly {

/// Where the intermediate writers send a document, element by element: as XML text for
/// `convert`, or straight into korvane's model for `build`. Both receive the same calls, so
/// the two paths cannot differ in what they are given.
class DocumentSink {
public:
    virtual ~DocumentSink() = default;

    /// `name` must outlive the element; the writers pass literals.
    virtual void StartElement(std::string_view name) = 0;
    /// An attribute of the element just started, before any of its children.
    virtual void Attribute(std::string_view name, std::string_view value) = 0;
    virtual void EndElement() = 0;
    /// A whole element holding `text`.
    virtual void Element(std::string_view name, std::string_view text) = 0;
    /// As Element, for a text the writer has no further use for: a sink that keeps the text
    /// may take it over instead of copying it.
    virtual void ElementMoved(std::string_view name, std::string&& text) { Element(name, text); }
    /// Declares the "xsi" and "xsd" prefixes on the current element.
    virtual void SchemaNamespaces() = 0;
    /// A hint: the current element will hold about `count` child elements, so a sink that
    /// keeps them may make room at once. It changes nothing in the document.
    virtual void ExpectChildren(std::size_t /*count*/) {}
};

}  // namespace tessaly
