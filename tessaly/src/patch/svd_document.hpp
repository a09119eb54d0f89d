#pragma once

#include <libxml/tree.h>

#include <memory>
#include <string>

namespace tessaly::patch {

/// An SVD file read into a libxml2 tree for patching, freed with the object.
class SvdDocument {
public:
    SvdDocument() = default;

    /// Reads the SVD file as the conversion reads it (a regular file, its declared encoding,
    /// the HTML entities expanded); throws std::runtime_error naming `path` and the line.
    static SvdDocument Read(const std::string& path);

    xmlDocPtr doc() const { return m_doc.get(); }
    xmlNodePtr root() const { return xmlDocGetRootElement(m_doc.get()); }

    /// Puts the document in the schema's form (InlineDerivedValueBlocks, SortIntoSchemaOrder)
    /// and returns it as 7-bit ASCII XML text (other characters as references), one element
    /// per line, indented by 4 blanks per level when `indented`.
    std::string FinishedText(bool indented);

private:
    struct Free {
        void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
    };
    std::unique_ptr<xmlDoc, Free> m_doc;
};

}  // namespace tessaly::patch
