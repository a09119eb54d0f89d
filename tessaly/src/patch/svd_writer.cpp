/*
 * Turns a libxml2 tree into XML text by a recursive walk that appends to one string. WriteSvdText
 * emits the XML declaration and hands each top-level node to Writer, where Node picks the form by
 * node type and Element writes the tags and calls Node again for the children. Text and attribute
 * values go through AppendEscaped, which keeps them ASCII. Line breaks are added only where an
 * element holds no text, so that layout never changes content. The tree is only read.
 */
#include "patch/svd_writer.hpp"

#include <cstdint>

namespace tessaly::patch {

namespace {

// Appends `text` escaped for content (or for an attribute value in double quotes), every
// character beyond ASCII as a decimal character reference.
void AppendEscaped(std::string& out, const char* text, bool attribute) {
    // Unsigned bytes keep the range tests right: where char is signed, a byte of 0x80 or more
    // would be negative and pass for ASCII.
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    while (*s != 0) {
        const unsigned char c = *s;
        if (c < 0x80) {
            switch (c) {
                case '<':
                    out += "&lt;";
                    break;
                case '>':
                    out += "&gt;";
                    break;
                case '&':
                    out += "&amp;";
                    break;
                // A parser turns a literal carriage return into a newline, so only a reference
                // brings it back unchanged, in content as in attributes.
                case '\r':
                    out += "&#13;";
                    break;
                case '"':
                    if (attribute) {
                        out += "&quot;";
                    } else {
                        out += '"';
                    }
                    break;
                // Attribute values are normalised on reading: a literal newline or tab would come
                // back as a blank, hence the references. In content both survive as they are.
                case '\n':
                    if (attribute) {
                        out += "&#10;";
                    } else {
                        out += '\n';
                    }
                    break;
                case '\t':
                    if (attribute) {
                        out += "&#9;";
                    } else {
                        out += '\t';
                    }
                    break;
                default:
                    out += static_cast<char>(c);
            }
            ++s;
            continue;
        }
        // The parser gave well-formed UTF-8.
        const int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        // The shift leaves the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3
        // and 4. For the bytes C3 A9, 0xC3 & 0x1F is 3, then (3 << 6) | 0x29 is 233, written as
        // "&#233;".
        std::uint32_t code = length == 1 ? c : c & (0x7F >> length);
        int taken = 1;
        // Stops at the first byte that is no continuation byte, the terminating zero included, so
        // a sequence cut short is not read past its end. Since `taken` starts at 1, the outer loop
        // always advances.
        for (; taken < length && (s[taken] & 0xC0) == 0x80; ++taken) {
            code = (code << 6) | (s[taken] & 0x3F);
        }
        out += "&#" + std::to_string(code) + ";";
        s += taken;
    }
}

// A default namespace has no prefix, so the bare name is written; the xmlns declaration itself
// comes from Element.
void AppendName(std::string& out, xmlNsPtr ns, const xmlChar* name) {
    if (ns != nullptr && ns->prefix != nullptr) {
        out += reinterpret_cast<const char*>(ns->prefix);
        out += ':';
    }
    out += reinterpret_cast<const char*>(name);
}

// Looks at direct children only, and counts blank text too: a tree that still has its old
// indentation is written with that spacing, not with fresh line breaks.
bool HoldsText(xmlNodePtr element) {
    for (xmlNodePtr child = element->children; child != nullptr; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE ||
            child->type == XML_ENTITY_REF_NODE) {
            return true;
        }
    }
    return false;
}

// State of one run: `out` collects the text, and `indented` controls only the blanks, not the line
// breaks, which Element adds by itself.
struct Writer {
    std::string out;
    bool indented;

    void Indent(int depth) {
        if (indented) out.append(static_cast<std::size_t>(depth) * 4, ' ');
    }

    // `depth` and `format` matter to elements only; the other kinds are written in place, and the
    // caller has already put any line break and blanks before them.
    void Node(xmlNodePtr node, int depth, bool format) {
        switch (node->type) {
            case XML_ELEMENT_NODE:
                Element(node, depth, format);
                break;
            case XML_TEXT_NODE:
                if (node->content != nullptr)
                    AppendEscaped(out, reinterpret_cast<const char*>(node->content), false);
                break;
            case XML_CDATA_SECTION_NODE:
                // Written as escaped text: a section cannot hold character references.
                if (node->content != nullptr)
                    AppendEscaped(out, reinterpret_cast<const char*>(node->content), false);
                break;
            case XML_COMMENT_NODE:
                out += "<!--";
                if (node->content != nullptr)
                    AppendEscaped(out, reinterpret_cast<const char*>(node->content), false);
                out += "-->";
                break;
            case XML_PI_NODE:
                out += "<?";
                out += reinterpret_cast<const char*>(node->name);
                if (node->content != nullptr) {
                    out += ' ';
                    AppendEscaped(out, reinterpret_cast<const char*>(node->content), false);
                }
                out += "?>";
                break;
            default:
                break;
        }
    }

    void Element(xmlNodePtr element, int depth, bool format) {
        out += '<';
        AppendName(out, element->ns, element->name);
        // libxml2 keeps namespace declarations apart from the ordinary attributes, so they need a
        // loop of their own; without it, prefixes would be used undeclared.
        for (xmlNsPtr ns = element->nsDef; ns != nullptr; ns = ns->next) {
            out += ns->prefix != nullptr ? " xmlns:" : " xmlns";
            if (ns->prefix != nullptr) out += reinterpret_cast<const char*>(ns->prefix);
            out += "=\"";
            if (ns->href != nullptr)
                AppendEscaped(out, reinterpret_cast<const char*>(ns->href), true);
            out += '"';
        }
        for (xmlAttrPtr attribute = element->properties; attribute != nullptr;
             attribute = attribute->next) {
            out += ' ';
            AppendName(out, attribute->ns, attribute->name);
            out += "=\"";
            // libxml2 stores an attribute's value as a list of child nodes, so the pieces are
            // joined here between one pair of quotes.
            for (xmlNodePtr value = attribute->children; value != nullptr; value = value->next) {
                if (value->content != nullptr)
                    AppendEscaped(out, reinterpret_cast<const char*>(value->content), true);
            }
            out += '"';
        }
        // Without children there is nothing to lay out, and the short form closes the element at
        // once.
        if (element->children == nullptr) {
            out += "/>";
            return;
        }
        out += '>';
        // Texts keep their place: an element that holds one is written as it stands.
        const bool formatChildren = format && !HoldsText(element);
        for (xmlNodePtr child = element->children; child != nullptr; child = child->next) {
            if (formatChildren) {
                out += '\n';
                Indent(depth + 1);
            }
            // Passing `formatChildren` on switches layout off for the whole subtree once a text is
            // met: in <a>x<b><c/></b></a>, b holds no text, yet c gets no line of its own, as that
            // would add blank text inside a.
            Node(child, depth + 1, formatChildren);
        }
        if (formatChildren) {
            out += '\n';
            Indent(depth);
        }
        out += "</";
        AppendName(out, element->ns, element->name);
        out += '>';
    }
};

}  // namespace

std::string WriteSvdText(xmlDocPtr doc, bool indented) {
    Writer writer{{}, indented};
    writer.out.reserve(1 << 20);
    writer.out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    for (xmlNodePtr node = doc->children; node != nullptr; node = node->next) {
        // libxml2 links the DTD among the document's children; it is left out of the output.
        if (node->type == XML_DTD_NODE) continue;
        writer.Node(node, 0, true);
        writer.out += '\n';
    }
    // `writer.out` is a member, not a local variable, so a plain return would copy the whole text.
    return std::move(writer.out);
}

}  // namespace tessaly::patch
