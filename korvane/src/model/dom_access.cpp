/*
 * Reads children, names, text and attributes from libxml2 nodes into C++ values, and adds an
 * element's name and line to an exception in flight.
 */
#include "model/dom_access.hpp"

#include <exception>
#include <memory>

#include "korvane/exception.hpp"

namespace korvane::model {

std::vector<xmlNodePtr> ElementChildren(xmlNodePtr node) {
    std::vector<xmlNodePtr> children;
    for (xmlNodePtr child = node->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) children.push_back(child);
    }
    return children;
}

bool Named(xmlNodePtr node, std::string_view name) {
    return node->name != nullptr &&
           std::string_view(reinterpret_cast<const char*>(node->name)) == name;
}

std::string TextOf(xmlNodePtr node) {
    // xmlNodeGetContent returns an allocated copy that the caller must free; the pointer releases
    // it even when building the string throws.
    const std::unique_ptr<xmlChar, decltype(xmlFree)> text(xmlNodeGetContent(node), xmlFree);
    return text ? std::string(reinterpret_cast<const char*>(text.get())) : std::string();
}

std::optional<std::string> Attribute(xmlNodePtr node, const char* name) {
    const std::unique_ptr<xmlChar, decltype(xmlFree)> value(
        xmlGetNoNsProp(node, reinterpret_cast<const xmlChar*>(name)), xmlFree);
    // An attribute that is present but empty gives empty text, not an absent value.
    if (!value) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(value.get()));
}

// Call it from a catch block: the exception being handled becomes the nested cause.
void RethrowInElement(xmlNodePtr node) {
    std::throw_with_nested(QuarlinXMLException(
        "Error in element '" + std::string(reinterpret_cast<const char*>(node->name)) +
        "' at line " + std::to_string(xmlGetLineNo(node))));
}

}  // namespace korvane::model
