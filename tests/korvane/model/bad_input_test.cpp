/*
 * Feeds module and Top documents held in strings to QuarlinXML::LoadXMLs and checks the message of
 * the exception it throws. BadInput combines one bad document with a harmless rest and also
 * demands that the model stays empty. SchemaRules varies a single register and takes an empty
 * message to mean that the document was accepted. The small builders wrap one another, OneField in
 * OneSlice in Module, and the expected messages contain column numbers, so changing even one blank
 * in a builder shifts the numbers in many cases.
 */
#include <gtest/gtest.h>

#include <string>

#include "korvane/exception.hpp"
#include "korvane/quarlin_xml.hpp"
#include "support/expect_message.hpp"

namespace korvane {
namespace {

// A well-formed, valid module with one spot for the case's own content.
std::string Module(const std::string& slices) {
    // The fixed part before `slices` is 65 characters long, so the case's own content starts at
    // column 66. In `<Slices Name="` the value then starts at column 80, where the NotUtf8 case
    // expects its bad byte.
    return "<IPCore><id>m1</id><ShortName>M</ShortName><LongName>L</LongName>" + slices +
           "</IPCore>";
}

// The attributes are pasted in as written, so a case can leave one out or give it a bad value.
// Without `size` the closing bracket of the Slice tag falls on column 122, the position that the
// MissingAttribute case expects.
std::string OneSlice(const std::string& attributes, const std::string& registers = "") {
    return Module("<Slices Name=\"s\"><Slice " + attributes + "><Registers>" + registers +
                  "</Registers></Slice></Slices>");
}

// Everything except the range and the values is valid, so the message can come only from what the
// case passes in.
std::string OneField(const std::string& range, const std::string& values = "") {
    return OneSlice(R"(offset="0x0" access="read-write" size="4")",
                    "<Register offset=\"0x0\" size=\"4\"><ShortName>R</ShortName><Fields>"
                    "<Field range=\"" +
                        range +
                        "\"><ShortName>F</ShortName><Access>Normal</Access>"
                        "<RGAccess>Other</RGAccess>" +
                        values + "</Field></Fields></Register>");
}

// Opens all levels before closing any, so the elements really lie inside one another. The case
// uses 300 levels to pass the 256 named in the parser's message.
std::string Nested(int depth) {
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += "<SubSlices Name=\"n\">";
        close += "</SubSlices>";
    }
    return Module("<Slices Name=\"s\">" + open + close + "</Slices>");
}

struct Case {
    std::string name;
    std::string ipcore;  // empty: the case is about the Top document
    // Empty means that the test puts in a minimal valid Top document.
    std::string top;
    std::string message;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class BadInput : public testing::TestWithParam<Case> {};

TEST_P(BadInput, IsRejectedWithAClearMessage) {
    const Case& c = GetParam();
    QuarlinXML model;
    const std::string top = c.top.empty() ? R"(<Top Name="t"/>)" : c.top;
    std::vector<std::string> xmls;
    // A Top case passes no module document at all. When both texts are empty, the empty module is
    // still passed, which is what the case "Empty" relies on.
    if (!c.ipcore.empty() || c.top.empty()) xmls.push_back(c.ipcore);
    // The messages begin with the name of the document at fault: "UART" from the list of names for
    // a module, "DEVA" for the Top document.
    EXPECT_THROW_MSG(model.LoadXMLs(xmls, {"UART"}, top, "DEVA", "", nullptr, nullptr, "perabc.p"),
                     QuarlinXMLException, c.message);
    // A failed load must leave no components behind, not even from the parts that were read before
    // the error.
    EXPECT_TRUE(model.mComponents.empty());
}

// The cases reach different stages. Syntax and schema errors give a line and a column, while a
// value that the schema accepts but that does not fit gives "Error in element": 4294967296 is one
// above the largest 32-bit number, and 65536 one above the largest 16-bit number. Text of
// 10,000,001 characters in an attribute stops in the parser, while 1,000,001 gets past it and
// meets the limit of 1,000,000 bytes. Much of the wording belongs to libxml2, so another release
// of it may need new texts here.
INSTANTIATE_TEST_SUITE_P(
    Documents, BadInput,
    testing::Values(
        Case{"Empty", "", "", "UART: line 1, column 1: Document is empty"},
        Case{"Blank", "   \n", "", "UART: line 2, column 1: Start tag expected, '<' not found"},
        Case{"Malformed", "<IPCore><id>x</IPCore>", "",
             "UART: line 1, column 23: Opening and ending tag mismatch: id line 1 and IPCore"},
        Case{"InternalEntity",
             "<!DOCTYPE IPCore [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>" +
                 Module("<Slices Name=\"&b;\"/>"),
             "", "UART: line 1, column 18: document type declarations are not allowed"},
        Case{"ExternalDtd", "<!DOCTYPE IPCore SYSTEM \"http://127.0.0.1/x.dtd\">" + Module(""), "",
             "UART: line 1, column 49: document type declarations are not allowed"},
        Case{"UndefinedEntity", Module("<Slices Name=\"&xxe;\"/>"), "",
             "UART: line 1, column 85: Entity 'xxe' not defined"},
        Case{"UnknownElement", Module("<Bogus/><Slices Name=\"s\"/>"), "",
             "UART: line 1, column 72: Element 'Bogus': This element is not expected. Expected is "
             "one of ( DerivedFrom, Slices )."},
        Case{"MissingAttribute", OneSlice(R"(offset="0x0" access="read-write")"), "",
             "UART: line 1, column 122: Element 'Slice': The attribute 'size' is required but "
             "missing."},
        Case{"SliceSizeAbove32Bits",
             OneSlice(R"(offset="0x0" access="read-write" size="4294967296")"), "",
             "UART: Error in element 'Slice' at line 1{{Invalid size '4294967296'}}"},
        Case{"SizeAbove64Bits",
             OneSlice(R"(offset="0x0" access="read-write" size="18446744073709551616")"), "",
             "UART: line 1, column 150: Element 'Slice', attribute 'size': '18446744073709551616' "
             "is not a valid value of the atomic type 'xs:unsignedLong'."},
        Case{"OffsetOf17Digits",
             OneSlice(R"(offset="0x10000000000000000" access="read-write" size="4")"), "",
             "UART: line 1, column 147: Element 'Slice', attribute 'offset': [facet 'pattern'] The "
             "value '0x10000000000000000' is not accepted by the pattern '0x[0-9a-fA-F]{1,16}'."},
        Case{"EntryValueAbove32Bits",
             OneField("3:0",
                      "<Values><Entry><Value>4294967296</Value><Description>d</Description></"
                      "Entry></Values>"),
             "", "UART: Error in element 'Value' at line 1{{Invalid value '4294967296'}}"},
        Case{"BitNumberAbove16Bits", OneField("65536:0"), "",
             "UART: Error in element 'Field' at line 1{{Invalid range '65536:0'}}"},
        Case{"LongText", Module("<Slices Name=\"" + std::string(10'000'001, 'a') + "\"/>"), "",
             "UART: line 1, column 79: AttValue length too long"},
        Case{"DeepNesting", Nested(300), "",
             "UART: line 1, column 5183: Excessive depth in document: 256 use XML_PARSE_HUGE "
             "option"},
        Case{"NotUtf8", Module("<Slices Name=\"\xff\xfe\"/>"), "",
             "UART: line 1, column 80: Input is not proper UTF-8, indicate encoding ! Bytes: 0xFF "
             "0xFE 0x22 0x2F"},
        Case{"WrongRoot", "<Slices Name=\"s\"/>", "",
             "UART: root element 'Slices' is not 'IPCore'"},
        Case{"TopAsModule", "<Top Name=\"t\"/>", "",
             "UART: line 1, column 14: Element 'Top': No matching global declaration available for "
             "the validation root."},
        Case{"TopMissingName", "", "<Top Name=\"t\"><SubSystem></Top>",
             "DEVA: line 1, column 25: Element 'SubSystem': The attribute 'Name' is required but "
             "missing."},
        Case{"TopMalformed", "", R"(<Top Name="t"><SubSystem Name="s"></Top>)",
             "DEVA: line 1, column 41: Opening and ending tag mismatch: SubSystem line 1 and Top"},
        Case{"LongTextNode",
             Module("<Slices Name=\"s\"><Slice offset=\"0x0\" access=\"hidden\" size=\"1\"><Name>" +
                    std::string(10'000'001, 'a') + "</Name><Registers/></Slice></Slices>"),
             "", "UART: Text of element 'Name' at line 1 is longer than 1000000 bytes"},
        Case{"LongAttribute", Module("<Slices Name=\"" + std::string(1'000'001, 'a') + "\"/>"), "",
             "UART: Attribute 'Name' of element 'Slices' at line 1 is longer than 1000000 bytes"},
        Case{"TopBadId", "",
             R"(<Top Name="t"><SubSystem Name="s"><Module id="1x" base="0x0"/></SubSystem></Top>)",
             "DEVA: line 1, column 61: Element 'Module', attribute 'id': [facet 'pattern'] The "
             "value '1x' is not accepted by the pattern '[_a-zA-Z][_a-zA-Z0-9]*'."},
        Case{"TopDoctype", "",
             "<!DOCTYPE Top [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><Top Name=\"&e;\"/>",
             "DEVA: line 1, column 15: document type declarations are not allowed"},
        Case{"TopWrongRoot", "", R"(<SubSystem Name="s"/>)",
             "DEVA: root element 'SubSystem' is not 'Top'"}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
}  // namespace korvane

namespace korvane {
namespace {

struct SchemaCase {
    std::string name;
    std::string ipcore;
    std::string message;  // empty: accepted
};

// The fixed part is itself a test of what the schema allows: an unused namespace declaration, an
// id with a dash and a dot, an empty LongName, and SubSlices before a Slice. Up to the attributes
// it has 193 characters; with 21 more for offset and size, the closing bracket is at column 215,
// where attribute errors are reported.
std::string Register(const std::string& attributes, const std::string& content) {
    return "<IPCore xmlns:svd=\"urn:x\"><id>m-1.a</id><ShortName>M</ShortName><LongName></LongName>"
           "<Slices Name=\"s\"><SubSlices Name=\"a\"/><Slice offset=\"0x0\" access=\"read-write\" "
           "size=\"8\"><Registers><Register " +
           attributes + ">" + content + "</Register></Registers></Slice></Slices></IPCore>";
}

void PrintTo(const SchemaCase& c, std::ostream* os) { *os << c.name; }

class SchemaRules : public testing::TestWithParam<SchemaCase> {};

TEST_P(SchemaRules, AcceptOrRejectDocuments) {
    QuarlinXML model;
    // Stays empty when nothing is thrown, so one comparison serves both accepted and rejected
    // documents. A different kind of exception is not caught and fails the test.
    std::string message;
    try {
        model.LoadXMLs({GetParam().ipcore}, {"M"}, R"(<Top Name="t"/>)", "D", "", nullptr, nullptr,
                       "perabc.p");
    } catch (const QuarlinXMLException& e) {
        message = e.Message;
    }
    EXPECT_EQ(message, GetParam().message);
}

// Each rejected case breaks one rule. Hexadecimal digits may mix upper and lower case, as in 0xaB,
// but the x must be lower case. An escaped quote is decoded before the pattern is checked, so
// writing &quot; does not get it past the rule.
INSTANTIATE_TEST_SUITE_P(
    Module, SchemaRules,
    testing::Values(
        SchemaCase{"Accepted", Register(R"(offset="0xaB" size="8")", "<ShortName>R[0]</ShortName>"),
                   ""},
        SchemaCase{"RegisterSizeFive",
                   Register(R"(offset="0x0" size="5")", "<ShortName>R</ShortName>"),
                   "M: line 1, column 215: Element 'Register', attribute 'size': [facet "
                   "'enumeration'] The value '5' is not an element of the set {'1', '2', '3', "
                   "'4', '8'}."},
        SchemaCase{"UpperCaseX", Register(R"(offset="0X1" size="4")", "<ShortName>R</ShortName>"),
                   "M: line 1, column 215: Element 'Register', attribute 'offset': [facet "
                   "'pattern'] The value '0X1' is not accepted by the pattern "
                   "'0x[0-9a-fA-F]{1,16}'."},
        SchemaCase{"BlankInIdentifier",
                   Register(R"(offset="0x0" size="4")", "<ShortName>R 1</ShortName>"),
                   "M: line 1, column 242: Element 'ShortName': [facet 'pattern'] The value 'R 1' "
                   "is not accepted by the pattern '[^ \\t\"]+'."},
        SchemaCase{"QuoteInLongName",
                   Register(R"(offset="0x0" size="4")",
                            "<ShortName>R</ShortName><LongName>a&quot;b</LongName>"),
                   "M: line 1, column 269: Element 'LongName': [facet 'pattern'] The value 'a\"b' "
                   "is not accepted by the pattern '[^\"]*'."},
        SchemaCase{"FieldsWithoutField",
                   Register(R"(offset="0x0" size="4")", "<ShortName>R</ShortName><Fields/>"),
                   "M: line 1, column 249: Element 'Fields': Missing child element(s). Expected "
                   "is ( Field )."}),
    [](const testing::TestParamInfo<SchemaCase>& info) { return info.param.name; });

}  // namespace
}  // namespace korvane
