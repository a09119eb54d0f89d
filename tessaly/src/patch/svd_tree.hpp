#pragma once

#include <libxml/tree.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly::patch {

/// Small operations on the SVD file's element tree, in the terms the rules use.
namespace tree {

/// The element's tag name.
std::string NameOf(xmlNodePtr element);
/// True when `node` is an element called `tag`.
bool Is(xmlNodePtr node, const char* tag);
/// The first child element called `tag`; null when there is none.
xmlNodePtr Child(xmlNodePtr parent, const char* tag);
/// Every child element called `tag` (every child element when `tag` is null), in order.
std::vector<xmlNodePtr> Children(xmlNodePtr parent, const char* tag = nullptr);
/// Every element called `tag` below `parent`, in document order.
std::vector<xmlNodePtr> Descendants(xmlNodePtr parent, const char* tag);
/// The text of an element.
std::string Text(xmlNodePtr element);
/// The text of the first child called `tag`; absent when there is no such child.
std::optional<std::string> ChildText(xmlNodePtr parent, const char* tag);
/// The element's `name` child's text ("" when it has none).
std::string ElementName(xmlNodePtr element);
/// The same without a copy, valid until the name changes: for matching names in bulk.
std::string_view NameView(xmlNodePtr element);
/// Replaces the element's content by `text`, taken literally.
void SetText(xmlNodePtr element, const std::string& text);
/// Appends a child element called `tag`, with `text` when given.
xmlNodePtr AddChild(xmlNodePtr parent, const std::string& tag,
                    const std::optional<std::string>& text = std::nullopt);
/// Sets the text of the first child called `tag`, adding it when absent.
void SetChildText(xmlNodePtr parent, const std::string& tag, const std::string& text);
/// Unlinks and frees the element.
void Remove(xmlNodePtr element);
/// Moves the element to the end of `parent`.
void MoveTo(xmlNodePtr element, xmlNodePtr parent);
/// A deep copy of the element for `doc`, not linked anywhere yet.
xmlNodePtr Copy(xmlNodePtr element, xmlDocPtr doc);
/// An attribute's value; absent when not set.
std::optional<std::string> Attribute(xmlNodePtr element, const char* name);
void SetAttribute(xmlNodePtr element, const char* name, const std::string& value);
void RemoveAttribute(xmlNodePtr element, const char* name);

/// Reads an SVD number as the patch format does: decimal, or with a 0x, 0o or 0b prefix.
std::optional<long long> Number(const std::optional<std::string>& text);
/// "0x" and lower-case hexadecimal digits.
std::string Hex(long long value);

/// Fills every empty value block that derives from another (`<enumeratedValues
/// derivedFrom="NAME"/>`, which the schema refuses for want of values) with a copy of that
/// block's usage and values; NAME is looked up as the conversion does: in the block's register,
/// then its peripheral, then the device, and must name one block there. Blocks whose base is
/// not found so are left as they are.
void InlineDerivedValueBlocks(xmlNodePtr root);

/// Puts the children of every element (vendorExtensions aside) in the order the SVD schema
/// asks for, keeping the order of equal tags, and drops comments and blank text between
/// elements so the tree can be written with fresh indentation. Tags the schema does not know
/// there go last; the schema check of the conversion names them.
void SortIntoSchemaOrder(xmlNodePtr root);

}  // namespace tree

}  // namespace tessaly::patch
