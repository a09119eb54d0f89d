/*
 * Checks XmlTextWriter byte for byte against a reference built on libxml2. A document is described
 * as a list of Step values, which Write replays on either writer, so both receive the same calls
 * in the same order. Two tests compare whole documents this way, one with a fresh writer each time
 * and one with a string shared between writers. The last two pin the escaping against literal text
 * and the error for an attribute that comes too late.
 */
#include "convert/xml_text_writer.hpp"

#include <gtest/gtest.h>
#include <libxml/xmlwriter.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/expect_message.hpp"

namespace tessaly {
namespace {

// The documents as libxml2's xmlTextWriter writes them, with the indentation and the one-piece
// leaf lines that the converter always added around it.
class LibxmlWriter {
public:
    LibxmlWriter() {
        // libxml2 has no string target of its own here, so each flushed chunk goes through Append
        // into m_text, whose address is the callback's context.
        xmlOutputBufferPtr output =
            xmlOutputBufferCreateIO(&LibxmlWriter::Append, nullptr, &m_text, nullptr);
        // The writer takes over the output buffer, so freeing the writer in the destructor
        // releases both.
        m_writer = xmlNewTextWriter(output);
        Check(xmlTextWriterStartDocument(m_writer, "1.0", "UTF-8", nullptr));
    }
    ~LibxmlWriter() { xmlFreeTextWriter(m_writer); }
    // libxml2 holds the address of this object's m_text, so a copy would write into the other
    // object's string and free the same writer twice.
    LibxmlWriter(const LibxmlWriter&) = delete;
    LibxmlWriter& operator=(const LibxmlWriter&) = delete;

    // The line break and indentation are written raw before the new tag, which also makes libxml2
    // close the parent's pending start tag with ">". A root element finds the stack empty and gets
    // no line break, since the XML declaration already ends with one.
    void StartElement(const char* name) {
        if (!m_hasChildren.empty()) {
            m_hasChildren.back() = true;
            Indent(m_hasChildren.size());
        }
        Check(xmlTextWriterStartElement(m_writer, X(name)));
        m_hasChildren.push_back(false);
    }
    void Attribute(const char* name, const std::string& value) {
        Check(xmlTextWriterWriteAttribute(m_writer, X(name), X(value.c_str())));
    }
    // The end tag gets its own line only after child elements; an element without content stays in
    // one piece as <Top/>. The entry is popped first, so the remaining stack size is this
    // element's own depth: closing Module inside Top leaves 1 entry and gives 2 blanks.
    void EndElement() {
        const bool hasChildren = m_hasChildren.back();
        m_hasChildren.pop_back();
        if (hasChildren) Indent(m_hasChildren.size());
        Check(xmlTextWriterEndElement(m_writer));
    }
    void Element(const char* name, const std::string& text) {
        // Text without these four characters is written raw in one piece, so quotes stay as they
        // are and an empty text gives <D></D>, not <D/>. Other text goes through libxml2, which
        // escapes quotes too: a lone "hi" keeps its quotes, but beside an & they become &quot;. A
        // leaf that is itself the root also takes the libxml2 path.
        if (!m_hasChildren.empty() && std::strpbrk(text.c_str(), "&<>\r") == nullptr) {
            m_hasChildren.back() = true;
            std::string line = "\n" + std::string(2 * m_hasChildren.size(), ' ') + "<" + name +
                               ">" + text + "</" + name + ">";
            Check(
                xmlTextWriterWriteRawLen(m_writer, X(line.c_str()), static_cast<int>(line.size())));
            return;
        }
        StartElement(name);
        Check(xmlTextWriterWriteString(m_writer, X(text.c_str())));
        EndElement();
    }
    void SchemaNamespaces() {
        Attribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
        Attribute("xmlns:xsd", "http://www.w3.org/2001/XMLSchema");
    }
    std::string Finish() {
        while (!m_hasChildren.empty()) EndElement();
        // The document can end only once the stack is empty, and m_text is read only after the
        // flush has pushed the buffered bytes through Append.
        Check(xmlTextWriterEndDocument(m_writer));
        Check(xmlTextWriterFlush(m_writer));
        return m_text;
    }

private:
    static const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }
    // Returning the full length tells libxml2 that the whole chunk was taken; a negative value
    // would mean an error.
    static int Append(void* text, const char* data, int length) {
        static_cast<std::string*>(text)->append(data, static_cast<std::size_t>(length));
        return length;
    }
    static void Check(int rc) {
        if (rc < 0) throw std::runtime_error("libxml2 writer failed");
    }
    void Indent(std::size_t depth) {
        const std::string indent = "\n" + std::string(2 * depth, ' ');
        Check(
            xmlTextWriterWriteRawLen(m_writer, X(indent.c_str()), static_cast<int>(indent.size())));
    }

    std::string m_text;
    // One entry per open element, outermost first, true once it has a child; the size doubles as
    // the indentation depth.
    std::vector<bool> m_hasChildren;
    xmlTextWriterPtr m_writer = nullptr;
};

// One recorded writer call. The name is a bare pointer, so it must outlive the step, as the string
// literals used here do; End and Namespaces ignore both name and value.
struct Step {
    enum Kind { Start, Attribute, Leaf, End, Namespaces } kind;
    const char* name;
    std::string value;
};

Step Open(const char* name) { return {Step::Start, name, ""}; }
Step Attr(const char* name, const std::string& value) { return {Step::Attribute, name, value}; }
Step Leaf(const char* name, const std::string& text) { return {Step::Leaf, name, text}; }
Step Close() { return {Step::End, "", ""}; }
Step Namespaces() { return {Step::Namespaces, "", ""}; }

// The writers share no base class, so a template binds the calls by name. Steps may leave elements
// open, because Finish closes them.
template <class Writer>
std::string Write(Writer& writer, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        switch (step.kind) {
            case Step::Start:
                writer.StartElement(step.name);
                break;
            case Step::Attribute:
                writer.Attribute(step.name, step.value);
                break;
            case Step::Leaf:
                writer.Element(step.name, step.value);
                break;
            case Step::End:
                writer.EndElement();
                break;
            case Step::Namespaces:
                writer.SchemaNamespaces();
                break;
        }
    }
    return writer.Finish();
}

template <class Writer>
std::string WriteWith(const std::vector<Step>& steps) {
    Writer writer;
    return Write(writer, steps);
}

// Texts that reach the writer from SVD files: markup characters, line breaks, tabs, quotes,
// text outside ASCII, nothing at all.
const std::vector<std::string> kTexts = {
    "",
    "plain text 0x1F",
    "a & b",
    "x < y > z",
    "say \"hi\"",
    "quote \" and & together",
    "line\none",
    "carriage\rreturn",
    "tab\there",
    "\xC2\xB5s and \xC3\x84rger",
    "\xC2\xB5s & \"\xC3\x84\"\r\n",
    "&amp; already escaped",
    "' apostrophe",
};

struct DocumentCase {
    std::string label;
    std::vector<Step> steps;
};

std::vector<DocumentCase> Documents() {
    std::vector<DocumentCase> cases;
    cases.push_back({"empty root", {Open("Top")}});
    cases.push_back({"root with namespaces only", {Open("Top"), Namespaces()}});
    cases.push_back({"empty children with and without attributes",
                     {Open("IPCore"), Namespaces(), Open("Slices"), Attr("Name", ""), Close(),
                      Open("SubSlices"), Close(), Open("Fields"), Open("Field"),
                      Attr("range", "3:0"), Leaf("ShortName", "EN"), Close(), Close()}});
    cases.push_back({"open elements closed by Finish",
                     {Open("A"), Open("B"), Open("C"), Leaf("D", "d"), Open("E")}});
    for (const std::string& text : kTexts) {
        // Each text is tried as the first attribute, as a later attribute, as a whole leaf and
        // behind a prefix, since attributes and leaves follow different escaping rules.
        cases.push_back({"leaf and attribute [" + text + "]",
                         {Open("Top"), Attr("Name", text), Open("Module"), Attr("id", "xml0"),
                          Attr("base", text), Leaf("LongName", text), Open("Values"),
                          Leaf("Description", "1: " + text), Close(), Close()}});
    }
    return cases;
}

TEST(XmlTextWriter, WritesWhatLibxmlTextWriterWrites) {
    for (const DocumentCase& c : Documents()) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(WriteWith<XmlTextWriter>(c.steps), WriteWith<LibxmlWriter>(c.steps));
    }
}

TEST(XmlTextWriter, ReusedRoomStartsEveryDocumentAfresh) {
    std::string room;
    // Longest first, so that anything left over from an earlier document would show.
    std::vector<DocumentCase> cases = Documents();
    std::reverse(cases.begin(), cases.end());
    for (const DocumentCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A new writer takes over the string that still holds the previous document; the bare root
        // comes last, after much longer ones.
        XmlTextWriter writer(room);
        EXPECT_EQ(Write(writer, c.steps), WriteWith<LibxmlWriter>(c.steps));
    }
}

TEST(XmlTextWriter, EscapesMarkupInTextAndAttributes) {
    XmlTextWriter writer;
    writer.StartElement("Top");
    // In an attribute, tab and line feed become &#9; and &#10;, because a parser would otherwise
    // normalise them to blanks.
    writer.Attribute("Name", "a\"b\t<c>\n&");
    writer.Element("ShortName", "R&D <x> \"q\"");
    writer.Element("LongName", "only \"quotes\"");
    EXPECT_EQ(writer.Finish(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<Top Name=\"a&quot;b&#9;&lt;c&gt;&#10;&amp;\">\n"
              "  <ShortName>R&amp;D &lt;x&gt; &quot;q&quot;</ShortName>\n"
              "  <LongName>only \"quotes\"</LongName>\n"
              "</Top>\n");
}

TEST(XmlTextWriter, AttributeAfterChildContentFails) {
    XmlTextWriter writer;
    writer.StartElement("Top");
    writer.Element("ShortName", "x");
    // The child has already closed the start tag of Top, so there is no place left for an
    // attribute.
    EXPECT_THROW_MSG(writer.Attribute("Name", "late"), std::runtime_error,
                     "Could not write the intermediate XML document.");
}

}  // namespace
}  // namespace tessaly
