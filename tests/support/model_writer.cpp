/*
 * Writes modules and subsystem trees as XML through a libxml2 text writer. ModuleDocumentText and
 * TopDocumentText each create an XmlText, open the root element, let the Write functions walk the
 * model and take the text with Finish. Those functions share the one writer, so each must close
 * what it opens or later elements land at the wrong level. A failed write throws
 * QuarlinXMLException, and the owners in XmlText then free the writer and the buffer.
 */
#include "support/model_writer.hpp"

#include <libxml/xmlwriter.h>

#include <memory>
#include <optional>

#include "korvane/exception.hpp"
#include "xml/xml_library.hpp"

namespace korvane::test {

namespace {

// libxml2 takes its strings as unsigned characters; this changes the pointer type and copies
// nothing.
const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// A thin owner of a libxml2 text writer over a memory buffer.
class XmlText {
public:
    // The comma expression readies the library before the first libxml2 call. The writer is made
    // from the buffer, so the buffer comes first, and if it is null the writer stays null and the
    // check below throws.
    XmlText()
        : mBuffer((EnsureXmlLibraryReady(), xmlBufferCreate()), &xmlBufferFree),
          mWriter(mBuffer ? xmlNewTextWriterMemory(mBuffer.get(), 0) : nullptr,
                  &xmlFreeTextWriter) {
        if (!mWriter) throw QuarlinXMLException("cannot create the XML writer");
        xmlTextWriterSetIndent(mWriter.get(), 1);
        xmlTextWriterSetIndentString(mWriter.get(), X("    "));
        Check(xmlTextWriterStartDocument(mWriter.get(), "1.0", "UTF-8", nullptr));
    }

    void Start(const char* name) { Check(xmlTextWriterStartElement(mWriter.get(), X(name))); }
    void End() { Check(xmlTextWriterEndElement(mWriter.get())); }
    // Valid only between Start and the first child element or End, because the writer closes the
    // start tag once content follows. An absent value writes nothing, while an empty one still
    // writes the attribute.
    void Attribute(const char* name, const std::optional<std::string>& value) {
        if (!value) return;
        Check(xmlTextWriterWriteAttribute(mWriter.get(), X(name), X(value->c_str())));
    }
    void Element(const char* name, const std::optional<std::string>& value) {
        if (!value) return;
        Check(xmlTextWriterWriteElement(mWriter.get(), X(name), X(value->c_str())));
    }
    // Ends the document's use: the writer is gone afterwards, so nothing more can be written.
    // Freeing it flushes pending output, so this must come before the buffer is read.
    std::string Finish() {
        Check(xmlTextWriterEndDocument(mWriter.get()));
        mWriter.reset();
        return std::string(reinterpret_cast<const char*>(xmlBufferContent(mBuffer.get())),
                           static_cast<std::size_t>(xmlBufferLength(mBuffer.get())));
    }

private:
    // The libxml2 writer calls return -1 on error and otherwise a byte count, so zero counts as
    // success.
    static void Check(int rc) {
        if (rc < 0) throw QuarlinXMLException("cannot write the XML text");
    }
    std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> mBuffer;
    // Declared after mBuffer so that it is destroyed first; the writer still writes to the buffer
    // while it is being freed.
    std::unique_ptr<xmlTextWriter, decltype(&xmlFreeTextWriter)> mWriter;
};

void WriteField(XmlText& out, const Field& field) {
    out.Start("Field");
    out.Attribute("range", field.range());
    out.Element("ShortName", field.ShortName);
    out.Element("LongName", field.LongName());
    out.Element("Access", field.mAccess());
    out.Element("RGAccess", field.mRGAccess());
    out.Element("modifiedWriteValues", field.mModifiedWriteValues());
    // A value list that is present but empty still gives a Values element, which keeps it distinct
    // from an absent one.
    if (field.Values) {
        out.Start("Values");
        for (const FieldValuesEntry& entry : field.Values->Items) {
            out.Start("Entry");
            out.Element("Value", entry.Value());
            out.Element("Description", entry.Description());
            out.End();
        }
        out.End();
    }
    out.End();
}

void WriteRegister(XmlText& out, const Register& reg) {
    out.Start("Register");
    // Attributes have to come before the child elements below.
    out.Attribute("offset", reg.offset());
    out.Attribute("size", reg.size());
    out.Element("ShortName", reg.ShortName);
    out.Element("LongName", reg.LongName());
    if (reg.Fields) {
        out.Start("Fields");
        for (const Field& field : reg.Fields->Items) WriteField(out, field);
        out.End();
    }
    out.End();
}

// `element` names this node: the module's root passes "Slices", and nested groups recurse with
// "SubSlices". The items keep their order, groups and slices mixed.
void WriteSlices(XmlText& out, const char* element, const SubModule& slices) {
    out.Start(element);
    out.Attribute("Name", slices.Name());
    for (const SubModuleItem& item : slices.Items) {
        if (const auto* nested = std::get_if<std::unique_ptr<SubModule>>(&item)) {
            WriteSlices(out, "SubSlices", **nested);
            continue;
        }
        const SubModuleContainer& slice = *std::get<std::unique_ptr<SubModuleContainer>>(item);
        out.Start("Slice");
        out.Attribute("offset", slice.offset());
        out.Attribute("access", slice.access());
        out.Attribute("size", slice.size());
        out.Element("Name", slice.Name);
        // As with fields, an empty register list leaves an empty Registers element.
        if (slice.registers) {
            out.Start("Registers");
            for (const Register& reg : slice.registers->Items) WriteRegister(out, reg);
            out.End();
        }
        out.End();
    }
    out.End();
}

// Nested subsystems recurse under the same element name, and instances become Module elements that
// refer to their module by id.
void WriteSubSystem(XmlText& out, const char* element, const SubSystem& sub) {
    out.Start(element);
    out.Attribute("Name", sub.Name());
    for (const SubSystemItem& item : sub.Items) {
        if (const auto* nested = std::get_if<std::unique_ptr<SubSystem>>(&item)) {
            WriteSubSystem(out, "SubSystem", **nested);
            continue;
        }
        const SubSystemContainer& instance = *std::get<std::unique_ptr<SubSystemContainer>>(item);
        out.Start("Module");
        out.Attribute("id", instance.id);
        out.Attribute("base", instance.base);
        out.Element("ShortName", instance.ShortName());
        out.Element("LongName", instance.LongName());
        out.End();
    }
    out.End();
}

}  // namespace

std::string ModuleDocumentText(const Module& module) {
    XmlText out;
    out.Start("IPCore");
    out.Element("id", module.id);
    out.Element("ShortName", module.ShortName);
    out.Element("LongName", module.LongName);
    out.Element("DerivedFrom", module.DerivedFrom);
    // WriteSlices opens and closes its own element, so an absent tree leaves no trace in the
    // document.
    if (module.SubModules) WriteSlices(out, "Slices", *module.SubModules);
    out.End();
    return out.Finish();
}

std::string TopDocumentText(const std::vector<SubSystem>& subSystems, const std::string& name) {
    XmlText out;
    out.Start("Top");
    out.Attribute("Name", name);
    for (const SubSystem& sub : subSystems) WriteSubSystem(out, "SubSystem", sub);
    out.End();
    return out.Finish();
}

}  // namespace korvane::test
