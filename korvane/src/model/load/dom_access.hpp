#pragma once

#include <libxml/tree.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::model {

/// The element children of `node`, in document order.
std::vector<xmlNodePtr> ElementChildren(xmlNodePtr node);
/// True when `node` is named `name`.
bool Named(xmlNodePtr node, std::string_view name);
/// The text content of `node`; the empty text for an empty element.
std::string TextOf(xmlNodePtr node);
/// The value of attribute `name`, absent when it is not there.
std::optional<std::string> Attribute(xmlNodePtr node, const char* name);
/// Runs `read` and, when it throws, rethrows with a note naming `node` and its line.
template <typename Read>
void ReadElement(xmlNodePtr node, Read&& read);

[[noreturn]] void RethrowInElement(xmlNodePtr node);

template <typename Read>
void ReadElement(xmlNodePtr node, Read&& read) {
    try {
        read();
    } catch (...) {
        RethrowInElement(node);
    }
}

}  // namespace korvane::model
