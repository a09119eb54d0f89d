/*
 * Walks the SVD text with a temporary XML reader, just far enough to tell whether a document type
 * declaration stands before the root element. A declaration is reported, not refused, and the walk
 * ends at the root, so a true result says nothing about the content after it.
 */
#include "svd/svd_pre_check.hpp"

#include <libxml/xmlreader.h>

#include <memory>

#include "svd/xml_error.hpp"

namespace tessaly {

bool PreCheckSvdText(std::string_view text) {
    struct Free {
        void operator()(xmlTextReaderPtr reader) const { xmlFreeTextReader(reader); }
    };
    // The text is read as UTF-8 whatever its encoding declaration says, and without network
    // access.
    std::unique_ptr<xmlTextReader, Free> reader(
        xmlReaderForMemory(text.data(), static_cast<int>(text.size()), nullptr, "UTF-8",
                           XML_PARSE_NONET | XML_PARSE_IGNORE_ENC));
    XmlErrorCollector errors;
    if (!reader) errors.Throw("Could not create the XML reader.");
    xmlTextReaderSetStructuredErrorHandler(reader.get(), &XmlErrorCollector::Handle, &errors);
    bool doctype = false;
    for (;;) {
        const int rc = xmlTextReaderRead(reader.get());
        // A recorded error ends the check even when the read itself returned success.
        if (rc < 0 || errors.seen) errors.Throw("The SVD file is not well-formed XML.");
        if (rc == 0) errors.Throw("The SVD file has no root element.");
        const int type = xmlTextReaderNodeType(reader.get());
        if (type == XML_READER_TYPE_DOCUMENT_TYPE) doctype = true;
        if (type == XML_READER_TYPE_ELEMENT) return doctype;
    }
}

}  // namespace tessaly
