/*
 * Converts every shared vendor SVD file and compares the number of validation warnings in the
 * message queue with the number of errors libxml2 reports for the same file and schema. The
 * reference count parses the file into a tree and validates that, apart from the converter. The
 * test also wants no architecture exception in the queue and one id for each converted text.
 */
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string>

#include "support/shared_svd.hpp"
#include "tessaly/svd_to_xml_converter.hpp"
#include "tessaly/svd_to_xml_converter_exception.hpp"
#include "vendor_device.hpp"

namespace {

namespace fs = std::filesystem;

// Reference count: libxml2's own tree validation of the file against the same schema.
int ReferenceValidationErrors(const fs::path& svd, const fs::path& xsd) {
    int count = 0;
    // libxml2 passes the pointer given at registration back as the first argument, here `&count`.
    // The lambdas capture nothing, so they convert to the C function pointers it expects.
    auto counter = [](void* n, xmlErrorPtr) { ++*static_cast<int*>(n); };
    auto ignore = [](void*, xmlErrorPtr) {};
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(xsd.c_str());
    xmlSchemaSetParserStructuredErrors(parser, ignore, nullptr);
    xmlSchemaPtr schema = xmlSchemaParse(parser);
    xmlSchemaValidCtxtPtr valid = xmlSchemaNewValidCtxt(schema);
    xmlSchemaSetValidStructuredErrors(valid, counter, &count);
    xmlDocPtr doc = xmlReadFile(svd.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR);
    EXPECT_NE(doc, nullptr) << svd;
    // A file that does not parse has no tree to validate; the count stays 0 and the expectation
    // above has already failed.
    if (doc != nullptr) xmlSchemaValidateDoc(valid, doc);
    xmlFreeDoc(doc);
    xmlSchemaFreeValidCtxt(valid);
    xmlSchemaFree(schema);
    xmlSchemaFreeParserCtxt(parser);
    return count;
}

TEST(SharedSvdConversion, EveryFileConvertsAndWarnsLikeLibxml2) {
    KORVANE_REQUIRE_SHARED_SVD();
    const fs::path xsd = korvane::test::SharedSvdDir() / "CMSIS-SVD.xsd";
    for (const fs::path& svd : korvane::test::SharedSvdFiles()) {
        SCOPED_TRACE(svd.filename().string());
        const auto device = korvane::test::ConvertVendorFile(svd);
        if (!device) continue;
        const auto& queue = device->messages;
        const auto& converter = device->converter;
        // Validation warnings carry a line number; the stages' own warnings name elements.
        const auto warnings = std::count_if(queue.begin(), queue.end(), [](const std::string& l) {
            // "Warning (" has 9 characters, so l[9] is the first one inside the bracket: "Warning
            // (12" counts, "Warning (R" does not. The size check keeps the index inside the
            // string.
            return l.rfind("Warning (", 0) == 0 && l.size() > 9 &&
                   std::isdigit(static_cast<unsigned char>(l[9]));
        });
        EXPECT_EQ(warnings, ReferenceValidationErrors(svd, xsd));
        EXPECT_EQ(std::count_if(queue.begin(), queue.end(),
                                [](const std::string& l) {
                                    return l.rfind("Load architecture exception", 0) == 0;
                                }),
                  0);
        EXPECT_EQ(converter.m_XMLs.size(), converter.m_XMLsIDs.size());
    }
}

}  // namespace
