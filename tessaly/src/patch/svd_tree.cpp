/*
 * Helpers on libxml2 nodes for the patch rules: finding elements, reading and writing their text,
 * parsing numbers, and bringing a patched tree into its final form. Lookups return raw pointers
 * owned by the document, which die when Remove frees the element or a parent of it. Descendants
 * prunes its search by a table of containers, so the element it starts from matters.
 * InlineDerivedValueBlocks and SortIntoSchemaOrder are meant for the whole tree at the end;
 * sorting repairs the order of children that AddChild appended and drops comments.
 */
#include "patch/svd_tree.hpp"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string_view>

namespace tessaly::patch::tree {

namespace {

const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// A null tag accepts any element. Texts and comments never match, which lets callers walk mixed
// children without testing the type first.
bool IsElement(xmlNodePtr node, const char* tag) {
    return node->type == XML_ELEMENT_NODE &&
           (tag == nullptr || std::strcmp(reinterpret_cast<const char*>(node->name), tag) == 0);
}

// The elements that can hold an element called `tag` somewhere below them in an SVD file; a
// search for it leaves all others (texts, value lists) unvisited. Null for any element.
const std::vector<const char*>* ContainersOf(const char* tag) {
    static const std::vector<const char*> peripheral = {"peripherals"};
    // A search skips what is not listed, so it must start low enough: <peripherals> is missing
    // here, and a search for registers from <device> finds none. Start from a peripheral or below.
    static const std::vector<const char*> reg = {"peripheral", "registers", "cluster"};
    // Empty is not the same as null: interrupts are found only among the direct children of the
    // starting element, whereas null visits everything.
    static const std::vector<const char*> interrupt = {};
    // Likewise, a search for fields has to start at a register or its <fields>; from a peripheral
    // it would stop at <registers>.
    static const std::vector<const char*> field = {"register", "fields", "field"};
    // Holds the full path down from the device, so value blocks can be searched from the root, as
    // InlineDerivedValueBlocks does.
    static const std::vector<const char*> values = {
        "peripherals", "peripheral", "registers", "cluster", "register", "fields", "field"};
    if (tag == nullptr) return nullptr;
    if (std::strcmp(tag, "peripheral") == 0) return &peripheral;
    if (std::strcmp(tag, "register") == 0 || std::strcmp(tag, "cluster") == 0) return &reg;
    if (std::strcmp(tag, "interrupt") == 0) return &interrupt;
    if (std::strcmp(tag, "field") == 0) return &field;
    if (std::strcmp(tag, "enumeratedValues") == 0) return &values;
    return nullptr;
}

bool IsAnyOf(xmlNodePtr node, const std::vector<const char*>& tags) {
    for (const char* tag : tags) {
        if (IsElement(node, tag)) return true;
    }
    return false;
}

// Adds each match before going below it, so the result is in document order. The starting element
// is never tested or returned itself. A match is searched further when it is also a container, as
// with a cluster inside a cluster.
void CollectDescendants(xmlNodePtr parent, const char* tag,
                        const std::vector<const char*>* containers, std::vector<xmlNodePtr>& out) {
    for (xmlNodePtr child = parent->children; child != nullptr; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        if (IsElement(child, tag)) out.push_back(child);
        if (containers == nullptr || IsAnyOf(child, *containers)) {
            CollectDescendants(child, tag, containers, out);
        }
    }
}

using Order = std::vector<std::string_view>;

Order Join(std::initializer_list<Order> parts) {
    Order joined;
    for (const auto& part : parts) joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// Maps an element to the order of its children; the position in the list is the rank that
// SortElement sorts by. Built once, on first use. The views point at string literals, so they
// never dangle.
const std::map<std::string_view, Order>& SchemaOrders() {
    static const std::map<std::string_view, Order> orders = [] {
        const Order dim = {"dim", "dimIncrement", "dimIndex", "dimName", "dimArrayIndex"};
        const Order props = {"size", "access", "protection", "resetValue", "resetMask"};
        std::map<std::string_view, Order> o;
        o["enumeratedValue"] = {"name", "description", "value", "isDefault"};
        o["enumeratedValues"] = {"name", "headerEnumName", "usage", "enumeratedValue"};
        o["field"] = Join(
            {dim,
             {"name", "description", "bitOffset", "bitWidth", "lsb", "msb", "bitRange", "access",
              "modifiedWriteValues", "writeConstraint", "readAction", "enumeratedValues"}});
        o["fields"] = {"field"};
        o["writeConstraint"] = {"writeAsRead", "useEnumeratedValues", "range"};
        o["range"] = {"minimum", "maximum"};
        o["register"] =
            Join({dim,
                  {"name", "displayName", "description", "alternateGroup", "alternateRegister",
                   "addressOffset"},
                  props,
                  {"dataType", "modifiedWriteValues", "writeConstraint", "readAction", "fields"}});
        o["cluster"] =
            Join({dim,
                  {"name", "description", "alternateCluster", "headerStructName", "addressOffset"},
                  props,
                  {"register", "cluster"}});
        // Clusters go before registers. Among themselves both keep their order, because the sort
        // is stable.
        o["registers"] = {"cluster", "register"};
        o["interrupt"] = {"name", "description", "value"};
        o["addressBlock"] = {"offset", "size", "usage", "protection"};
        o["peripheral"] = Join(
            {dim,
             {"name", "version", "description", "alternatePeripheral", "groupName", "prependToName",
              "appendToName", "headerStructName", "disableCondition", "baseAddress"},
             props,
             {"addressBlock", "interrupt", "registers"}});
        o["peripherals"] = {"peripheral"};
        o["cpu"] = {"name",
                    "revision",
                    "endian",
                    "mpuPresent",
                    "fpuPresent",
                    "fpuDP",
                    "dspPresent",
                    "icachePresent",
                    "dcachePresent",
                    "itcmPresent",
                    "dtcmPresent",
                    "vtorPresent",
                    "nvicPrioBits",
                    "vendorSystickConfig",
                    "deviceNumInterrupts",
                    "sauNumRegions",
                    "sauRegionsConfig"};
        o["sauRegionsConfig"] = {"region"};
        o["region"] = {"base", "limit", "access"};
        o["device"] = Join(
            {{"vendor", "vendorID", "name", "series", "version", "description", "licenseText",
              "cpu", "headerSystemFilename", "headerDefinitionsPrefix", "addressUnitBits", "width"},
             props,
             {"peripherals", "vendorExtensions"}});
        return o;
    }();
    return orders;
}

// Only plain text nodes count; a CDATA section has another type and is kept, even if it holds
// nothing but blanks.
bool IsBlankText(xmlNodePtr node) {
    if (node->type != XML_TEXT_NODE) return false;
    const char* text = reinterpret_cast<const char*>(node->content);
    if (text == nullptr) return true;
    for (; *text != '\0'; ++text) {
        if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n') return false;
    }
    return true;
}

// Sorts the children of one element and then does the same for each child. Content below
// vendorExtensions follows no order known here, so it stays as it is, comments included.
void SortElement(xmlNodePtr element) {
    if (IsElement(element, "vendorExtensions")) return;
    // An element that holds only text is left alone; otherwise a description made of blanks would
    // lose its content in the loop below.
    const bool hasElements = !Children(element).empty();
    if (!hasElements) return;
    std::vector<xmlNodePtr> kept;
    for (xmlNodePtr child = element->children; child != nullptr;) {
        // Read before the child may be freed, since its next pointer is gone afterwards.
        xmlNodePtr next = child->next;
        if (child->type == XML_COMMENT_NODE || IsBlankText(child)) {
            Remove(child);
        } else {
            kept.push_back(child);
        }
        child = next;
    }
    const auto& orders = SchemaOrders();
    const auto order = orders.find(NameOf(element));
    // An element without an entry in the table keeps the order of its children, but they are still
    // visited below.
    if (order != orders.end()) {
        auto rank = [&](xmlNodePtr node) {
            // Texts get the rank just past the end of the list, and so do elements with unknown
            // names, for which the search returns the end. Both therefore move behind the known
            // children instead of being lost.
            if (node->type != XML_ELEMENT_NODE) return order->second.size();
            const std::string_view name(reinterpret_cast<const char*>(node->name));
            const auto at = std::find(order->second.begin(), order->second.end(), name);
            return static_cast<std::size_t>(at - order->second.begin());
        };
        std::vector<std::pair<std::size_t, xmlNodePtr>> ranked;
        bool sorted = true;
        for (xmlNodePtr node : kept) {
            ranked.emplace_back(rank(node), node);
            // Comparing each rank with the one before it is enough to find disorder: in a range,
            // maximum before minimum gives ranks 1 and 0, so the pair has to be swapped.
            if (ranked.size() > 1 && ranked[ranked.size() - 2].first > ranked.back().first) {
                sorted = false;
            }
        }
        // Most elements are in order already; they are left as they stand.
        if (!sorted) {
            // Has to be stable: repeated children such as fields or registers share a rank and
            // must keep the order they have in the file.
            std::stable_sort(ranked.begin(), ranked.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            for (std::size_t i = 0; i < ranked.size(); ++i) kept[i] = ranked[i].second;
        }
        if (!sorted) {
            // Unlinked first and linked in one by one: xmlAddChild would merge adjacent texts.
            for (xmlNodePtr node : kept) xmlUnlinkNode(node);
            // Everything not in the kept list was removed above, so the child list is empty now
            // and is rebuilt from scratch. The first and last pointers of the parent and the prev,
            // next and parent pointers of every node must all agree, as libxml2 follows each of
            // them.
            xmlNodePtr last = nullptr;
            for (xmlNodePtr node : kept) {
                if (last == nullptr) {
                    element->children = element->last = node;
                    node->prev = nullptr;
                } else {
                    last->next = node;
                    node->prev = last;
                    element->last = node;
                }
                node->next = nullptr;
                node->parent = element;
                last = node;
            }
        }
    }
    for (xmlNodePtr node : kept) {
        if (node->type == XML_ELEMENT_NODE) SortElement(node);
    }
}

}  // namespace

std::string NameOf(xmlNodePtr element) { return reinterpret_cast<const char*>(element->name); }

// Accepts null, unlike the other lookups here, so it can be asked about a parent that may not
// exist.
bool Is(xmlNodePtr node, const char* tag) { return node != nullptr && IsElement(node, tag); }

// Looks at direct children only and returns the first match or null. With a null tag it tells
// whether the element has a child element at all.
xmlNodePtr Child(xmlNodePtr parent, const char* tag) {
    for (xmlNodePtr child = parent->children; child != nullptr; child = child->next) {
        if (IsElement(child, tag)) return child;
    }
    return nullptr;
}

std::vector<xmlNodePtr> Children(xmlNodePtr parent, const char* tag) {
    std::vector<xmlNodePtr> out;
    for (xmlNodePtr child = parent->children; child != nullptr; child = child->next) {
        if (IsElement(child, tag)) out.push_back(child);
    }
    return out;
}

// Returns a finished list, so the caller may change the tree while walking it as long as it skips
// elements it has freed. See ContainersOf for where a search may start.
std::vector<xmlNodePtr> Descendants(xmlNodePtr parent, const char* tag) {
    std::vector<xmlNodePtr> out;
    CollectDescendants(parent, tag, ContainersOf(tag), out);
    return out;
}

// Joins the text of everything below the element. libxml2 hands out a copy that the caller owns,
// hence the xmlFree once it is in a string.
std::string Text(xmlNodePtr element) {
    xmlChar* content = xmlNodeGetContent(element);
    if (content == nullptr) return "";
    std::string text(reinterpret_cast<const char*>(content));
    xmlFree(content);
    return text;
}

// Keeps a missing child apart from an empty one: the first gives no value, the second an empty
// string. ElementName drops that difference.
std::optional<std::string> ChildText(xmlNodePtr parent, const char* tag) {
    const xmlNodePtr child = Child(parent, tag);
    if (child == nullptr) return std::nullopt;
    return Text(child);
}

std::string ElementName(xmlNodePtr element) { return ChildText(element, "name").value_or(""); }

// Saves a copy in searches that compare many names. The view points into the tree or into a buffer
// shared by the thread, so use it at once: changing the name, or a later call that needs the
// buffer, makes it invalid.
std::string_view NameView(xmlNodePtr element) {
    const xmlNodePtr name = Child(element, "name");
    if (name == nullptr || name->children == nullptr) return {};
    const xmlNodePtr text = name->children;
    // A name of one text node, as every name the rules write or the parser reads is.
    if (text->next == nullptr && text->type == XML_TEXT_NODE && text->content != nullptr) {
        return reinterpret_cast<const char*>(text->content);
    }
    // A name split over several nodes, for instance by a comment or CDATA, has no single piece of
    // memory to point at and is joined here.
    thread_local std::string joined;
    joined = Text(name);
    return joined;
}

// Replaces all content of the element, child elements included. The text goes in raw, so "&" and
// "<" need no escaping by the caller; they are escaped when the tree is written.
void SetText(xmlNodePtr element, const std::string& text) {
    while (element->children != nullptr) Remove(element->children);
    xmlAddChild(element,
                xmlNewDocTextLen(element->doc, X(text.c_str()), static_cast<int>(text.size())));
}

// Appends at the end, whatever the schema says about order. Without a text the element stays
// empty, ready to receive children of its own.
xmlNodePtr AddChild(xmlNodePtr parent, const std::string& tag,
                    const std::optional<std::string>& text) {
    xmlNodePtr child = xmlNewDocNode(parent->doc, nullptr, X(tag.c_str()), nullptr);
    xmlAddChild(parent, child);
    if (text) SetText(child, *text);
    return child;
}

// Overwrites the first child with this tag, or adds one, so repeating a rule does not pile up
// duplicates.
void SetChildText(xmlNodePtr parent, const std::string& tag, const std::string& text) {
    xmlNodePtr child = Child(parent, tag.c_str());
    if (child == nullptr) child = AddChild(parent, tag);
    SetText(child, text);
}

// xmlFreeNode does not take the node out of its tree, so unlinking comes first, or the parent and
// siblings would keep pointers to freed memory. The whole subtree goes with it.
void Remove(xmlNodePtr element) {
    xmlUnlinkNode(element);
    xmlFreeNode(element);
}

void MoveTo(xmlNodePtr element, xmlNodePtr parent) {
    xmlUnlinkNode(element);
    xmlAddChild(parent, element);
}

// The 1 asks for a deep copy with attributes and children. The copy hangs in no tree yet, so the
// caller has to link it in or free it.
xmlNodePtr Copy(xmlNodePtr element, xmlDocPtr doc) { return xmlDocCopyNode(element, doc, 1); }

// A missing attribute gives no value, an empty one an empty string. The value from xmlGetProp is a
// copy that has to be freed.
std::optional<std::string> Attribute(xmlNodePtr element, const char* name) {
    xmlChar* value = xmlGetProp(element, X(name));
    if (value == nullptr) return std::nullopt;
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

void SetAttribute(xmlNodePtr element, const char* name, const std::string& value) {
    xmlSetProp(element, X(name), X(value.c_str()));
}

void RemoveAttribute(xmlNodePtr element, const char* name) { xmlUnsetProp(element, X(name)); }

// Reads a whole number that is never negative, as a minus sign is not a digit. Underscores and
// blanks are skipped, so "1_000" is 1000. The prefixes 0x, 0o and 0b choose the base in either
// case; a plain leading zero does not, so "010" is ten. Missing text, leftover characters and
// overflow all give no value.
std::optional<long long> Number(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::string digits;
    for (char c : *text) {
        if (c != '_' && c != ' ' && c != '\t' && c != '\n' && c != '\r') digits += c;
    }
    int base = 10;
    std::size_t at = 0;
    // At least one character must follow the prefix; a bare "0x" stays decimal and fails at the x.
    if (digits.size() > 2 && digits[0] == '0') {
        const char mark = static_cast<char>(digits[1] | 0x20);
        if (mark == 'x') base = 16;
        if (mark == 'o') base = 8;
        if (mark == 'b') base = 2;
        if (base != 10) at = 2;
    }
    if (at >= digits.size()) return std::nullopt;
    long long value = 0;
    for (; at < digits.size(); ++at) {
        // Setting bit 0x20 turns capital letters into small ones and leaves the digits 0 to 9 as
        // they are.
        const char c = static_cast<char>(digits[at] | 0x20);
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (digit < 0 || digit >= base) return std::nullopt;
        // Tested before multiplying, because signed overflow is undefined: the new value fits
        // exactly when the old one is at most (maximum - digit) / base.
        if (value > (0x7FFFFFFFFFFFFFFFLL - digit) / base) return std::nullopt;
        value = value * base + digit;
    }
    return value;
}

std::string Hex(long long value) {
    static const char* kDigits = "0123456789abcdef";
    if (value < 0) return "-" + Hex(-value);
    std::string digits;
    // Digits come out lowest first and are put in front: 20 gives 4, then 1, so "0x14". The loop
    // runs at least once, so that 0 becomes "0x0" and not a bare prefix.
    do {
        digits.insert(digits.begin(), kDigits[value % 16]);
        value /= 16;
    } while (value != 0);
    return "0x" + digits;
}

void SortIntoSchemaOrder(xmlNodePtr root) { SortElement(root); }

// Fills value blocks that consist only of a derivedFrom with copies of what they refer to. A block
// that already has child elements, or whose source cannot be settled, keeps its attribute and
// content.
void InlineDerivedValueBlocks(xmlNodePtr root) {
    // Starts at the parent, so a node is never its own ancestor. The cast on the last return is
    // needed because both returns must have the same type for the lambda.
    auto ancestor = [](xmlNodePtr node, const char* tag) {
        for (xmlNodePtr at = node->parent; at != nullptr; at = at->parent) {
            if (at->type == XML_ELEMENT_NODE && IsElement(at, tag)) return at;
        }
        return static_cast<xmlNodePtr>(nullptr);
    };
    struct Named {
        xmlNodePtr block, reg, peripheral;
    };
    const std::vector<xmlNodePtr> blocks = Descendants(root, "enumeratedValues");
    // Indexes the named blocks with the register and peripheral around them, so the scope tests
    // below are plain pointer comparisons instead of new climbs through the tree.
    std::map<std::string, std::vector<Named>, std::less<>> byName;
    for (xmlNodePtr block : blocks) {
        if (const xmlNodePtr name = Child(block, "name")) {
            byName[Text(name)].push_back(
                {block, ancestor(block, "register"), ancestor(block, "peripheral")});
        }
    }
    for (xmlNodePtr block : blocks) {
        if (Child(block, nullptr) != nullptr) continue;
        const auto base = Attribute(block, "derivedFrom");
        if (!base) continue;
        const auto candidates = byName.find(*base);
        if (candidates == byName.end()) continue;
        // The one block of the name in the nearest scope that holds it: register, peripheral,
        // device; none when that scope holds it twice.
        const xmlNodePtr reg = ancestor(block, "register");
        const xmlNodePtr peripheral = ancestor(block, "peripheral");
        xmlNodePtr source = nullptr;
        // Scope 0 is the same register, 1 the same peripheral and 2 the whole device. The search
        // stops at the first scope with a match.
        for (int scope = 0; scope < 3 && source == nullptr; ++scope) {
            std::size_t found = 0;
            xmlNodePtr one = nullptr;
            for (const Named& n : candidates->second) {
                if ((scope == 0 && n.reg != reg) || (scope == 1 && n.peripheral != peripheral)) {
                    continue;
                }
                ++found;
                one = n.block;
            }
            // Two matches make the name ambiguous, and a wider scope would hold them too. With two
            // blocks of the name in the peripheral and none in the register, the block stays as it
            // was.
            if (found > 1) break;
            if (found == 1) source = one;
        }
        if (source == nullptr || source == block || Child(source, nullptr) == nullptr) continue;
        // The block now carries the values itself, so the reference has to go.
        RemoveAttribute(block, "derivedFrom");
        for (xmlNodePtr child : Children(source)) {
            // The name stays with the source alone, so the filled block does not become a second
            // one with that name. Children are copied, not moved, as other blocks may derive from
            // the same source.
            if (IsElement(child, "name")) continue;
            xmlAddChild(block, Copy(child, block->doc));
        }
    }
}

}  // namespace tessaly::patch::tree
