// The value checks of the direct path against the built-in intermediate schemas themselves: each
// text is put into a small document, which libxml2 validates with the schema; the check must
// come to the same verdict.
#include "convert/intermediate_checks.hpp"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Makes a text fit for both element content and a double-quoted attribute. It runs over the input
// once and appends to a separate string, so the ampersands of the entities it adds are not escaped
// again.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            // Tab, line feed and carriage return go in as character references because an XML
            // parser turns the literal characters into spaces inside attributes, and a literal
            // carriage return into a line feed anywhere. With references the schema judges the
            // same characters that the check receives.
            case '\t':
                out += "&#9;";
                break;
            case '\n':
                out += "&#10;";
                break;
            case '\r':
                out += "&#13;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Validates a document held in memory against a schema file from the source tree, which is parsed
// anew on each call. A schema or document that cannot be parsed records a test failure and yields
// false, so a broken fixture does not pass unnoticed as a plain refusal.
bool SchemaAccepts(const std::string& schemaName, const std::string& document) {
    const std::string path =
        (std::filesystem::path(KORVANE_SOURCE_DIR) / "korvane" / "resources" / schemaName).string();
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(path.c_str());
    xmlSchemaPtr schema = xmlSchemaParse(parser);
    // The parsed schema stands on its own, so the parser context can go before the result is even
    // tested, which covers the early return too.
    xmlSchemaFreeParserCtxt(parser);
    EXPECT_NE(schema, nullptr) << path;
    if (schema == nullptr) return false;
    xmlDocPtr doc =
        xmlReadMemory(document.data(), static_cast<int>(document.size()), "test.xml", nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    EXPECT_NE(doc, nullptr) << document;
    bool valid = false;
    if (doc != nullptr) {
        xmlSchemaValidCtxtPtr validator = xmlSchemaNewValidCtxt(schema);
        // Refused documents are an expected outcome here, so the empty handler swallows libxml2's
        // messages; the verdict comes from the return code alone.
        xmlSchemaSetValidStructuredErrors(
            validator, [](void*, xmlErrorPtr) {}, nullptr);
        // Zero means valid; a positive error code and the -1 of an internal error both count as
        // refusal.
        valid = xmlSchemaValidateDoc(validator, doc) == 0;
        // The validation context refers to the schema, so it is released first and the schema
        // last.
        xmlSchemaFreeValidCtxt(validator);
        xmlFreeDoc(doc);
    }
    xmlSchemaFree(schema);
    return valid;
}

// A module document with `text` (escaped) at the place of "@".
std::string ModuleDocument(const std::string& shape, const std::string& text) {
    std::string doc =
        "<IPCore><id>xml0</id><ShortName>P</ShortName><LongName>L</LongName>" + shape + "</IPCore>";
    // Replaces just the first "@", so the shape must hold one; without it find() gives npos and
    // replace() throws std::out_of_range. The place is found before the text goes in, so an "@" in
    // the text itself would do no harm.
    doc.replace(doc.find('@'), 1, Escaped(text));
    return doc;
}

// Pairs a check with the place in a schema whose rule it must match. The document function takes
// the raw text and does the escaping itself, while the check gets the text unescaped.
struct Position {
    const char* name;
    const char* schema;
    std::function<bool(std::string_view)> check;
    std::function<std::string(const std::string&)> document;
};

std::string SliceWith(const std::string& sliceAttributes, const std::string& registerPart) {
    return "<Slices Name=\"\"><Slice " + sliceAttributes + "><Registers>" + registerPart +
           "</Registers></Slice></Slices>";
}

// Slice attributes for the positions that vary something other than the slice itself, so that a
// refusal can be put down to the tested text. The lambdas below need no capture for it, as it has
// static storage.
const std::string kSlice = "offset=\"0x0\" access=\"read-write\" size=\"4\"";

// Builds the table of checks and their places. IsUnsignedLong appears twice, for element content
// and for an attribute, since a schema may treat the two differently.
std::vector<Position> Positions() {
    return {
        {"register name", "module.xsd", tessaly::IsModuleIdentifier,
         [](const std::string& t) {
             return ModuleDocument(
                 SliceWith(
                     kSlice,
                     "<Register offset=\"0x0\" size=\"4\"><ShortName>@</ShortName></Register>"),
                 t);
         }},
        {"module long name", "module.xsd", tessaly::IsNormalizedStringWithoutQuotes,
         [](const std::string& t) {
             // ModuleDocument already fills LongName with a fixed "L", so this position spells out
             // its own document, with an empty slice list.
             std::string doc =
                 "<IPCore><id>xml0</id><ShortName>P</ShortName><LongName>@</LongName>"
                 "<Slices Name=\"\"/></IPCore>";
             return doc.replace(doc.find('@'), 1, Escaped(t));
         }},
        {"value", "module.xsd", tessaly::IsUnsignedLong,
         [](const std::string& t) {
             return ModuleDocument(
                 SliceWith(kSlice,
                           "<Register offset=\"0x0\" size=\"4\"><ShortName>R</ShortName><Fields>"
                           "<Field range=\"1:0\"><ShortName>F</ShortName><Access>Normal</Access>"
                           "<RGAccess>Other</RGAccess><Values><Entry><Value>@</Value>"
                           "<Description>D</Description></Entry></Values></Field></Fields>"
                           "</Register>"),
                 t);
         }},
        {"bit range", "module.xsd", tessaly::IsBitRange,
         [](const std::string& t) {
             return ModuleDocument(
                 SliceWith(kSlice,
                           "<Register offset=\"0x0\" size=\"4\"><ShortName>R</ShortName><Fields>"
                           "<Field range=\"@\"><ShortName>F</ShortName><Access>Normal</Access>"
                           "<RGAccess>Other</RGAccess></Field></Fields></Register>"),
                 t);
         }},
        {"slice offset", "module.xsd", tessaly::IsHexadecimal,
         [](const std::string& t) {
             // The tested text is an attribute of the slice, so the register part stays empty and
             // kSlice is not used.
             return ModuleDocument(SliceWith("offset=\"@\" access=\"read-write\" size=\"4\"", ""),
                                   t);
         }},
        {"slice size", "module.xsd", tessaly::IsUnsignedLong,
         [](const std::string& t) {
             return ModuleDocument(SliceWith("offset=\"0x0\" access=\"read-write\" size=\"@\"", ""),
                                   t);
         }},
        {"register size", "module.xsd", tessaly::IsRegisterSize,
         [](const std::string& t) {
             return ModuleDocument(
                 SliceWith(
                     kSlice,
                     "<Register offset=\"0x0\" size=\"@\"><ShortName>R</ShortName></Register>"),
                 t);
         }},
        {"instance id", "top.xsd", tessaly::IsTopIdentifier,
         [](const std::string& t) {
             // The top schema has another root element, so this document and the next are written
             // out in full instead of going through ModuleDocument.
             std::string doc =
                 "<Top Name=\"D\"><SubSystem Name=\"S\"><Module id=\"@\" base=\"0x0\"/>"
                 "</SubSystem></Top>";
             return doc.replace(doc.find('@'), 1, Escaped(t));
         }},
        {"instance long name", "top.xsd", tessaly::IsNormalizedString,
         [](const std::string& t) {
             std::string doc =
                 "<Top Name=\"D\"><SubSystem Name=\"S\"><Module id=\"xml0\" base=\"0x0\">"
                 "<LongName>@</LongName></Module></SubSystem></Top>";
             return doc.replace(doc.find('@'), 1, Escaped(t));
         }},
    };
}

// Texts near every edge the checks draw; each is tried at every position.
const std::vector<std::string>& Texts() {
    // Built once and shared by all positions. The numbers straddle the 64-bit limit:
    // 18446744073709551615 is 2^64 - 1 and the next text is one more, while the same maximum with
    // four leading zeros tells a limit on value from one on length. The long hexadecimal texts
    // have 16 and 17 digits after the prefix.
    static const std::vector<std::string> texts{
        "",
        "A",
        "REG_1",
        "a b",
        "a\tb",
        "a\nb",
        "a\rb",
        " lead",
        "trail ",
        "say \"hi\"",
        "x'y",
        "\xc3\xa9t\xc3\xa9",
        "1abc",
        "_x",
        "%s",
        "0",
        "00",
        "42",
        "+42",
        "-0",
        "-1",
        " 7 ",
        "\t7\n",
        "18446744073709551615",
        "18446744073709551616",
        "000018446744073709551615",
        "1.0",
        "0x0",
        "0xA",
        "0xabcdef0123456789",
        "0xabcdef01234567890",
        "0X1",
        "0x",
        "x1",
        "1",
        "2",
        "3",
        "4",
        "5",
        "8",
        "16",
        "31:0",
        "0:0",
        ":1",
        "1:",
        "1:2:3",
        "a:b",
    };
    return texts;
}

TEST(IntermediateChecks, AgreeWithTheBuiltInSchemas) {
    for (const Position& position : Positions()) {
        for (const std::string& text : Texts()) {
            // Equality catches a check that is too strict as well as one that is too lax. EXPECT
            // lets the remaining pairs run after a mismatch, and the escaped text in the message
            // keeps tabs and line ends visible.
            EXPECT_EQ(position.check(text), SchemaAccepts(position.schema, position.document(text)))
                << position.name << ": \"" << Escaped(text) << "\"";
        }
    }
}

}  // namespace
