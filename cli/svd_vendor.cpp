/*
 * Pulls the vendor name out of an SVD document with a streaming libxml2 reader, stopping as soon
 * as the answer is settled. Both entry points only open a reader, over a file or over text in
 * memory, and hand it to one shared scan that consumes it.
 */
#include "svd_vendor.hpp"

#include <libxml/xmlreader.h>

#include <cstring>

namespace korvane::cli {
namespace {

void ignoreError(void*, xmlErrorPtr) {}

// A header line must stay one line.
std::string folded(const char* text) {
    // A blank is added only after some text, so leading white space vanishes: " Foo \n Bar "
    // becomes "Foo Bar".
    std::string out;
    for (const char* c = text; *c != '\0'; ++c) {
        const bool blank = *c == ' ' || *c == '\t' || *c == '\n' || *c == '\r';
        if (!blank) {
            out += *c;
        } else if (!out.empty() && out.back() != ' ') {
            out += ' ';
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Only the device's first children are read; nothing is fetched, nothing is printed.
constexpr int kReadOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// Takes ownership of `reader`: the loop is left only by its condition or by `break`, so that the
// free at the end is reached.
std::optional<std::string> vendorOf(xmlTextReaderPtr reader) {
    if (reader == nullptr) return std::nullopt;
    xmlTextReaderSetStructuredErrorHandler(reader, &ignoreError, nullptr);
    std::optional<std::string> vendor;
    while (xmlTextReaderRead(reader) == 1) {
        if (xmlTextReaderNodeType(reader) != XML_READER_TYPE_ELEMENT) continue;
        const int depth = xmlTextReaderDepth(reader);
        if (depth > 1) continue;
        const char* name = reinterpret_cast<const char*>(xmlTextReaderConstLocalName(reader));
        if (depth == 0 && (name == nullptr || std::strcmp(name, "device") != 0)) break;
        // A vendor is looked for only ahead of the peripherals, which spares parsing them.
        if (depth == 1 && name != nullptr && std::strcmp(name, "peripherals") == 0) break;
        if (depth == 1 && name != nullptr && std::strcmp(name, "vendor") == 0) {
            if (xmlChar* text = xmlTextReaderReadString(reader)) {
                std::string value = folded(reinterpret_cast<const char*>(text));
                xmlFree(text);
                if (!value.empty()) vendor = std::move(value);
            }
            break;
        }
    }
    xmlFreeTextReader(reader);
    return vendor;
}

}  // namespace

std::optional<std::string> ReadSvdVendor(const std::string& svdPath) {
    return vendorOf(xmlReaderForFile(svdPath.c_str(), nullptr, kReadOptions));
}

std::optional<std::string> ReadSvdVendorFromText(const std::string& svdText) {
    return vendorOf(xmlReaderForMemory(svdText.data(), static_cast<int>(svdText.size()), nullptr,
                                       nullptr, kReadOptions));
}

}  // namespace korvane::cli
