#include "patch/svd_document.hpp"

#include <libxml/parser.h>

#include <stdexcept>

#include "patch/svd_tree.hpp"
#include "patch/svd_writer.hpp"
#include "svd/read/svd_pre_check.hpp"
#include "svd/read/svd_text.hpp"
#include "svd/read/xml_error.hpp"

namespace tessaly::patch {

namespace {

struct FirstError {
    const SvdLineMap* lines = nullptr;
    std::string text;

    static void Handle(void* self, xmlErrorPtr error) noexcept {
        auto* first = static_cast<FirstError*>(self);
        if (error == nullptr || error->level < XML_ERR_ERROR || !first->text.empty()) return;
        // Our declarations of "amp" and "lt" are reported and then honoured.
        if (error->domain == XML_FROM_TREE && error->code == XML_ERR_ENTITY_PROCESSING) return;
        try {
            first->text = XmlErrorText(*error, first->lines->FileLine(error->line));
        } catch (...) {
            first->text = "the SVD file is not well-formed XML";
        }
    }
};

}  // namespace

SvdDocument SvdDocument::Read(const std::string& path) {
    std::string text = ReadSvdFileText(path);
    // As the conversion reads it: a lone carriage return is a line end, not a character that
    // the patched text would have to keep.
    MendLoneCarriageReturns(text);
    if (PreCheckSvdText(text, path)) {
        throw std::runtime_error(
            path +
            ": the SVD file carries its own document type declaration, which is not "
            "allowed.");
    }
    const AssembledSvdText assembled = AssembleSvdText(std::move(text));
    FirstError first{&assembled.lines, {}};
    const QuietLibxmlErrors quiet(&FirstError::Handle, &first);
    // Nothing is fetched: no network, no external entity.
    // Blank text between elements is dropped: the text is written with fresh indentation.
    const int options =
        XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_IGNORE_ENC | XML_PARSE_NOBLANKS;
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (context == nullptr) throw std::bad_alloc();
    xmlDocPtr doc =
        xmlCtxtReadMemory(context, assembled.text.data(), static_cast<int>(assembled.text.size()),
                          path.c_str(), nullptr, options);
    xmlFreeParserCtxt(context);
    SvdDocument document;
    document.m_doc.reset(doc);
    if (doc == nullptr || !first.text.empty()) {
        throw std::runtime_error(
            path + ": " +
            (first.text.empty() ? "the SVD file is not well-formed XML" : first.text));
    }
    // The entities are expanded; the declarations that served them are not part of the file.
    if (xmlDtdPtr dtd = doc->intSubset) {
        xmlUnlinkNode(reinterpret_cast<xmlNodePtr>(dtd));
        xmlFreeDtd(dtd);
    }
    if (document.root() == nullptr || tree::NameOf(document.root()) != "device") {
        throw std::runtime_error(path + ": the root element of an SVD file is <device>");
    }
    return document;
}

std::string SvdDocument::FinishedText(bool indented) {
    tree::InlineDerivedValueBlocks(root());
    tree::SortIntoSchemaOrder(root());
    return WriteSvdText(m_doc.get(), indented);
}

}  // namespace tessaly::patch
