// The floor that `korvane build` is measured against: one streaming parse of an SVD file with
// validation against the vendor schema, and nothing else. Any tool that reads SVD files must at
// least do this much.
//
//   bench_validating_parse SCHEMA.xsd FILE.svd
//
// Exit status 0 when the file is valid, 1 when it is not, 2 when it cannot be read.
#include <libxml/xmlreader.h>
#include <libxml/xmlschemas.h>

#include <cstdio>

namespace {

void quiet(void*, const char*, ...) {}
void quietStructured(void*, xmlErrorPtr) {}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SCHEMA.xsd FILE.svd\n", argv[0]);
        return 2;
    }
    xmlSetGenericErrorFunc(nullptr, quiet);
    xmlSetStructuredErrorFunc(nullptr, quietStructured);
    xmlTextReaderPtr reader = xmlReaderForFile(argv[2], nullptr, XML_PARSE_NONET);
    if (reader == nullptr) return 2;
    if (xmlTextReaderSchemaValidate(reader, argv[1]) != 0) {
        xmlFreeTextReader(reader);
        return 2;
    }
    int step = 0;
    long nodes = 0;
    while ((step = xmlTextReaderRead(reader)) == 1) ++nodes;
    const bool valid = step == 0 && xmlTextReaderIsValid(reader) == 1;
    xmlFreeTextReader(reader);
    std::printf("%ld nodes, %s\n", nodes, valid ? "valid" : "not valid");
    return valid ? 0 : 1;
}
