/*
 * Turns libxml2 nodes into C++ lists and strings, with a length limit on what is read. TextOf and
 * Attribute both pass their value through Checked, whose exception already names the element and
 * line. RethrowInElement adds such a note to other errors and serves the catch block of
 * ReadElement.
 */
#include "model/load/dom_access.hpp"

#include <exception>
#include <memory>

#include "korvane/exception.hpp"

namespace korvane::model {

namespace {

// Names and descriptions are short; anything near this size is a broken or hostile document.
constexpr std::size_t kMaxTextLength = 1'000'000;

std::string Checked(const xmlChar* value, xmlNodePtr node, const std::string& what) {
    std::string text(reinterpret_cast<const char*>(value));
    // The limit counts bytes, not characters: exactly 1,000,000 passes and one more throws.
    if (text.size() > kMaxTextLength) {
        throw QuarlinXMLException(what + " of element '" +
                                  reinterpret_cast<const char*>(node->name) + "' at line " +
                                  std::to_string(xmlGetLineNo(node)) + " is longer than " +
                                  std::to_string(kMaxTextLength) + " bytes");
    }
    return text;
}

}  // namespace

std::vector<xmlNodePtr> ElementChildren(xmlNodePtr node) {
    std::vector<xmlNodePtr> children;
    for (xmlNodePtr child = node->children; child != nullptr; child = child->next) {
        // Skips the text nodes that white space between elements produces, as well as comments.
        if (child->type == XML_ELEMENT_NODE) children.push_back(child);
    }
    return children;
}

bool Named(xmlNodePtr node, std::string_view name) {
    return node->name != nullptr &&
           std::string_view(reinterpret_cast<const char*>(node->name)) == name;
}

std::string TextOf(xmlNodePtr node) {
    // The libxml2 copy is owned here, so it is freed even when Checked throws.
    const std::unique_ptr<xmlChar, decltype(xmlFree)> text(xmlNodeGetContent(node), xmlFree);
    return text ? Checked(text.get(), node, "Text") : std::string();
}

std::optional<std::string> Attribute(xmlNodePtr node, const char* name) {
    const std::unique_ptr<xmlChar, decltype(xmlFree)> value(
        xmlGetNoNsProp(node, reinterpret_cast<const xmlChar*>(name)), xmlFree);
    // Absent and empty stay distinct: an attribute written as "" comes back as empty text.
    if (!value) return std::nullopt;
    return Checked(value.get(), node, "Attribute '" + std::string(name) + "'");
}

void RethrowInElement(xmlNodePtr node) {
    // Keeps the current exception nested inside the new one, so it needs an active handler.
    std::throw_with_nested(QuarlinXMLException(
        "Error in element '" + std::string(reinterpret_cast<const char*>(node->name)) +
        "' at line " + std::to_string(xmlGetLineNo(node))));
}

}  // namespace korvane::model
