/*
 * Runs the converter from an SVD file to the intermediate XML and checks documents, labels,
 * warnings and error texts. Tests of good input go through Convert, which copies the results out
 * of the converter; tests of failures mostly go through ConversionError, which turns the exception
 * into a string to compare. Small inputs are assembled by Values, Entry and WriteSvd and written
 * to a temporary directory of the test's own. Labels are read back out of the XML by ValuesOf with
 * plain text search, so those tests depend on the exact spelling of the tags.
 */
#include "tessaly/svd_to_xml_converter.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "korvane/exception.hpp"
#include "korvane/quarlin_xml.hpp"
#include "support/expect_message.hpp"
#include "support/golden.hpp"
#include "support/temp_dir.hpp"
#include "tessaly/builtin_schema.hpp"
#include "tessaly/svd_to_xml_converter_exception.hpp"

namespace tessaly {
namespace {

namespace fs = std::filesystem;
using korvane::QuarlinXMLCompilationSettings;

const fs::path kDevice = korvane::test::TestPath("data/svd/convert/device.svd");

// The converter keeps a reference to its settings, so a temporary must not compile.
static_assert(std::is_constructible_v<SvdToXmlConverter, QuarlinXMLCompilationSettings&>);
static_assert(std::is_constructible_v<SvdToXmlConverter, const QuarlinXMLCompilationSettings&>);
// The trait treats a plain type as an rvalue, so this line and the next both ask about
// temporaries. A constructor taking a const reference would accept them by itself, hence the need
// to check that they are refused.
static_assert(!std::is_constructible_v<SvdToXmlConverter, QuarlinXMLCompilationSettings>);
static_assert(!std::is_constructible_v<SvdToXmlConverter, QuarlinXMLCompilationSettings&&>);

// Holds copies of the results, so they stay usable after the converter and its settings are gone.
struct Converted {
    korvane::MessageQueue queue;
    std::vector<std::string> xmls;
    std::vector<std::string> ids;
    std::vector<std::string> names;
    std::string top;
    std::optional<std::string> topId;
    std::string fileName;
};

// The settings are declared before the converter and so outlive it, which its reference to them
// requires. Exceptions are not caught here: a conversion that fails ends the calling test.
Converted Convert(const fs::path& svd, bool upper = false, int labelMode = 0,
                  QuarlinXMLCompilationSettings::BitFieldValuesFormat format =
                      QuarlinXMLCompilationSettings::BitFieldValuesFormat::Decimal) {
    QuarlinXMLCompilationSettings settings;
    settings.bitfieldValuesFormat = format;
    SvdToXmlConverter converter(settings);
    Converted out;
    std::mutex mutex;
    converter.convertToXMLWithSchemaText(svd.string(), BuiltinSvdSchema(), &out.queue, &mutex,
                                         upper, labelMode);
    out.xmls = converter.m_XMLs;
    out.ids = converter.m_XMLsIDs;
    out.names = converter.m_XMLsNames;
    out.top = converter.m_TopXML;
    out.topId = converter.m_TopXMLID;
    out.fileName = converter.m_TopXMLFileName;
    return out;
}

TEST(SvdToXmlConverter, WholeDocumentsMatchGolden) {
    const Converted out = Convert(kDevice);
    EXPECT_EQ(out.ids, (std::vector<std::string>{"xml0", "xml1", "xml2", "xml3", "xml4"}));
    EXPECT_EQ(out.names, (std::vector<std::string>{"UART0", "UART1", "WDT", "TIMER", "GPIO"}));
    EXPECT_EQ(out.topId, "chip_one");
    EXPECT_EQ(out.fileName, "device.svd");
    korvane::test::ExpectMatchesGolden(out.top, "golden/tessaly/convert/device/top.xml");
    // Documents, ids and names are parallel lists, so one index serves them all. The golden files
    // are named by id, and ids count by position: a change in the order of the peripherals
    // compares documents with the wrong files.
    for (std::size_t i = 0; i < out.xmls.size(); ++i) {
        korvane::test::ExpectMatchesGolden(out.xmls[i],
                                           "golden/tessaly/convert/device/" + out.ids[i] + ".xml");
    }
}

TEST(SvdToXmlConverter, OutputLoadsIntoTheIntermediateModel) {
    const Converted out = Convert(kDevice);
    korvane::QuarlinXML model;
    korvane::MessageQueue queue;
    std::mutex mutex;
    // Success means only that loading does not throw; the loaded model is not inspected. The
    // exception is caught so that the failure shows its Message.
    try {
        model.LoadXMLs(out.xmls, out.ids, out.top, out.topId.value_or(""), "", &queue, &mutex,
                       out.fileName);
    } catch (const korvane::QuarlinXMLException& e) {
        FAIL() << e.Message;
    }
}

// The <Values> of field `field` in document `xml`, one "value=description" per entry.
std::string ValuesOf(const std::string& xml, const std::string& field) {
    const auto at = xml.find("<ShortName>" + field + "</ShortName>");
    // The first element with that ShortName is taken, whatever its kind, so a field name must not
    // occur earlier in the document. The marker keeps a missing field apart from a field without
    // values, which gives an empty string.
    if (at == std::string::npos) return "(no field)";
    const auto end = xml.find("</Field>", at);
    std::string out;
    // npos is the largest value of its type, so the one comparison ends the loop both when no
    // further <Value> exists and when the next one belongs to a later field.
    for (auto v = xml.find("<Value>", at); v < end; v = xml.find("<Value>", v + 1)) {
        const auto ve = xml.find("</Value>", v);
        // 13 is the length of "<Description>", and the 7 below is that of "<Value>". For
        // "<Value>2</Value>" the text starts at v + 7 and is ve - v - 7 = 1 character long.
        const auto d = xml.find("<Description>", ve) + 13;
        const auto de = xml.find("</Description>", d);
        if (!out.empty()) out += "|";
        out += xml.substr(v + 7, ve - v - 7) + "=" + xml.substr(d, de - d);
    }
    return out;
}

struct LabelCase {
    bool upper;
    int mode;
    QuarlinXMLCompilationSettings::BitFieldValuesFormat format;
    std::string mode_values;
    std::string state_values;
};

TEST(SvdToXmlConverter, ValueLabelsInEveryModeAndFormat) {
    using F = QuarlinXMLCompilationSettings::BitFieldValuesFormat;
    // Mode 1 labels with names and mode 2 with descriptions. Mode 0 takes the longer of the two,
    // which for these values is the description, so its row equals that of mode 2. Binary numbers
    // are padded per field: 1 is 01 in MODE, while 3 is 0011 in STATE. Upper case leaves the "0x"
    // prefix alone.
    const LabelCase cases[] = {
        {false, 1, F::Decimal, "0=0: OFF|1=1: ON|2=2: HIGH|3=3: HIGH", "3=3: A/B"},
        {false, 2, F::Decimal, "0=0: Switched off|1=1: Switched on|2=2: UNKN_DESC|3=3: UNKN_DESC",
         "3=3: First name"},
        {false, 0, F::Decimal, "0=0: Switched off|1=1: Switched on|2=2: UNKN_DESC|3=3: UNKN_DESC",
         "3=3: First name"},
        {true, 1, F::Hexadecimal, "0=0x0: OFF|1=0x1: ON|2=0x2: HIGH|3=0x3: HIGH", "3=0x3: A/B"},
        {false, 1, F::Binary, "0=00: OFF|1=01: ON|2=10: HIGH|3=11: HIGH", "3=0011: A/B"},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.mode);
        const Converted out = Convert(kDevice, c.upper, c.mode, c.format);
        EXPECT_EQ(ValuesOf(out.xmls[0], "MODE"), c.mode_values);
        EXPECT_EQ(ValuesOf(out.xmls[0], "STATE"), c.state_values);
        // A 7-bit field gets no values at all.
        EXPECT_EQ(ValuesOf(out.xmls[0], "WIDE"), "");
    }
}

TEST(SvdToXmlConverter, UpperCaseAppliesToRegisterFieldAndLabelNames) {
    const Converted out = Convert(kDevice, true, 2);
    EXPECT_NE(out.xmls[0].find("<ShortName>CTRL</ShortName>"), std::string::npos);
    EXPECT_NE(out.xmls[0].find("<Description>0: SWITCHED OFF</Description>"), std::string::npos);
    // Without the upper-case option the name must not appear in capitals. This proves that the
    // fixture spells it differently and that the first check above cannot pass by accident.
    EXPECT_EQ(Convert(kDevice).xmls[0].find("<ShortName>CTRL</ShortName>"), std::string::npos);
}

// Writes a device with one peripheral P and one register CR, with registerBody placed after the
// register's own offset and size, so a body may repeat those elements. The file is always
// chip.svd: a second call in the same directory replaces the first document, so convert it before
// writing the next.
std::string WriteSvd(const fs::path& dir, const std::string& registerBody) {
    const fs::path svd = dir / "chip.svd";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before its path is returned.
    std::ofstream(svd) << "<?xml version=\"1.0\"?>\n<device schemaVersion=\"1.1\">\n"
                          "<name>T</name><peripherals><peripheral><name>P</name>"
                          "<baseAddress>0</baseAddress><registers><register><name>CR</name>"
                          "<addressOffset>0</addressOffset><size>32</size>"
                       << registerBody << "</register></registers></peripheral></peripherals>"
                       << "</device>\n";
    return svd.string();
}

// Converts with a schema read from a path and without a message queue or mutex. Only the
// converter's own exception becomes text; another type escapes and fails the test, which shows
// that a failure was not translated.
std::string ConversionError(const std::string& svd, const std::string& schema) {
    QuarlinXMLCompilationSettings settings;
    SvdToXmlConverter converter(settings);
    try {
        converter.convertToXML(svd, schema, nullptr, nullptr, false, 1);
    } catch (const SvdToXmlConverterException& e) {
        return e.Message.value_or("(no message)");
    }
    return "(no error)";
}

TEST(SvdToXmlConverter, TheLongerLabelIsTheOneOfMoreCharactersNotBytes) {
    korvane::test::TempDir dir;
    // "\xC3\x84" is one character of two bytes: five of them are longer than eight ASCII
    // characters in bytes, shorter in characters.
    const std::string wide = "\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84";
    const auto value = [](const std::string& name, const std::string& description, int number) {
        return "<enumeratedValue><name>" + name + "</name><description>" + description +
               "</description><value>" + std::to_string(number) + "</value></enumeratedValue>";
    };
    const std::string svd = WriteSvd(dir.path(),
                                     "<fields><field><name>F</name><bitOffset>0</bitOffset>"
                                     "<bitWidth>1</bitWidth><enumeratedValues>" +
                                         value(wide, "abcdefgh", 0) + value("abcdefgh", wide, 1) +
                                         "</enumeratedValues></field></fields>");
    // Runs in mode 0, where the longer label wins. The two entries hold the same texts swapped, so
    // a fixed preference for name or description would fail as well: counted in bytes, 10 against
    // 8, the wide text would win both times.
    const Converted out = Convert(svd);
    ASSERT_EQ(out.xmls.size(), 1u);
    EXPECT_EQ(ValuesOf(out.xmls[0], "F"), "0=0: abcdefgh|1=1: abcdefgh");
}

TEST(SvdToXmlConverter, FailuresAreTranslatedIntoUserMessages) {
    korvane::test::TempDir dir;
    const fs::path schema = dir.path() / "svd.xsd";
    std::ofstream(schema) << BuiltinSvdSchema();
    const fs::path badSchema = dir.path() / "bad.xsd";
    std::ofstream(badSchema) << "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n<oops";
    const fs::path broken = dir.path() / "broken.svd";
    std::ofstream(broken) << "<?xml version=\"1.0\"?>\n<!-- x -- y -->\n<device/>\n";

    // Mend: ends the wrong way round are read as the bits between them, with a warning.
    EXPECT_EQ(ConversionError(WriteSvd(dir.path(),
                                       "<fields><field><name>F</name><lsb>5</lsb>"
                                       "<msb>3</msb></field></fields>"),
                              schema.string()),
              "(no error)");
    // The body's size follows the 32 that WriteSvd puts in, and the message shows that the later
    // one counts.
    EXPECT_EQ(ConversionError(WriteSvd(dir.path(), "<size>4294967295</size>"), schema.string()),
              "ERROR: In module P: register CR is 4294967295 bits wide; at most 4096 bits are "
              "supported");
    EXPECT_EQ(ConversionError(kDevice.string(), "/no/schema.xsd"),
              "ERROR: File not found: /no/schema.xsd");
    EXPECT_EQ(ConversionError((dir.path() / "none.svd").string(), schema.string()),
              "ERROR: Could not find file '" + (dir.path() / "none.svd").string() + "'.");
    EXPECT_EQ(ConversionError(broken.string(), schema.string()),
              "ERROR: " + broken.string() + ": Double hyphen within comment Line 2, position 8.");
    // An offset that is not a number is reported for the file as a whole, without naming the
    // element or its value.
    EXPECT_EQ(
        ConversionError(WriteSvd(dir.path(), "<addressOffset>4k</addressOffset>"), schema.string()),
        "ERROR: The SVD file '" + (dir.path() / "chip.svd").string() +
            "' could not be read into the device model.");
    EXPECT_EQ(ConversionError(kDevice.string(), badSchema.string()),
              "ERROR: " + badSchema.string() +
                  ": Couldn't find end of Start Tag oops line 2 Line 2, position 6.");
}

// The field covers bits 1 to 0, so only the values 0 to 3 fit in it.
std::string Values(const std::string& field) {
    return "<fields><field><name>F</name><bitRange>[1:0]</bitRange><enumeratedValues>" + field +
           "</enumeratedValues></field></fields>";
}

std::string Entry(const std::string& name, const std::string& description,
                  const std::string& value) {
    return "<enumeratedValue><name>" + name + "</name><description>" + description +
           "</description><value>" + value + "</value></enumeratedValue>";
}

TEST(SvdToXmlConverter, LongDontCarePatternsExpandOnlyToUsableValues) {
    korvane::test::TempDir dir;
    const std::string svd =
        WriteSvd(dir.path(), Values(Entry("ANY", "d", "#" + std::string(32, 'x')) +
                                    Entry("HIGH", "d", "#1" + std::string(31, 'x'))));
    // The first pattern matches 2^32 values, of which four fit the field. The second has its top
    // bit set, so its smallest value is 2^31 and none of its values fit. Expanding either pattern
    // in full before filtering would cost billions of steps.
    const Converted out = Convert(svd, false, 1);
    EXPECT_EQ(ValuesOf(out.xmls.at(0), "F"), "0=0: ANY|1=1: ANY|2=2: ANY|3=3: ANY");
}

TEST(SvdToXmlConverter, OversizedValueBlocksWarnAndFallBackToNames) {
    korvane::test::TempDir dir;
    const std::string longText(2100, 'd');
    const std::string longN(2100, 'N');
    const std::string longM(2100, 'M');
    const std::string svd = WriteSvd(
        dir.path(),
        Values(Entry("A", longText, "0") + Entry(longN, longText, "1") + Entry(longM, "d", "2")));
    // Mode 2 asks for descriptions, but the fallback covers the whole field: value 2 gets its name
    // too, although its own description is just "d". The long names are still written in full.
    const Converted out = Convert(svd, false, 2);
    EXPECT_EQ(ValuesOf(out.xmls.at(0), "F"), "0=0: A|1=1: " + longN + "|2=2: " + longM);
    korvane::MessageQueue lines;
    for (const std::string& line : out.queue) {
        // Drops other warnings, which start with "Warning (", and keeps the lines on oversized
        // values, whose text and order are compared exactly.
        if (line.rfind("Warning (", 0) != 0) lines.push_back(line);
    }
    EXPECT_EQ(lines, (korvane::MessageQueue{
                         "Warning: Bitfield values oversizded! [file: chip.svd, bitfield: F, "
                         "register: CR]",
                         "\tWarrning: Value names are oversized!",
                         "\tWarrning: Value names are oversized!",
                         "\tWarrning: Value names are oversized!"}));
}

TEST(SvdToXmlConverter, DuplicatePeripheralNamesFail) {
    korvane::test::TempDir dir;
    const fs::path svd = dir.path() / "dup.svd";
    std::ofstream(svd) << "<?xml version=\"1.0\"?>\n<device schemaVersion=\"1.1\"><peripherals>"
                          "<peripheral><name>uart</name><baseAddress>0</baseAddress></peripheral>"
                          "<peripheral><name>UART</name><baseAddress>4</baseAddress></peripheral>"
                          "</peripherals></device>\n";
    QuarlinXMLCompilationSettings settings;
    SvdToXmlConverter converter(settings);
    // The names differ only in case and still clash, even with the upper-case option off.
    EXPECT_THROW_MSG(converter.convertToXMLWithSchemaText(svd.string(), BuiltinSvdSchema(), nullptr,
                                                          nullptr, false, 1),
                     SvdToXmlConverterException, "ERROR: Two peripherals are named 'UART'.");
}

TEST(SvdToXmlConverter, EmptyPeripheralsGiveAnEmptyTop) {
    korvane::test::TempDir dir;
    const fs::path svd = dir.path() / "empty.svd";
    std::ofstream(svd) << "<?xml version=\"1.0\"?>\n<device schemaVersion=\"1.1\">"
                          "<peripherals/></device>\n";
    const Converted out = Convert(svd);
    EXPECT_TRUE(out.xmls.empty());
    // A device without a name leaves the id absent, not empty, while the Name attribute is still
    // written with an empty value.
    EXPECT_EQ(out.topId, std::nullopt);
    EXPECT_EQ(out.top,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Top Name=\"\" "
              "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
              "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"/>\n");
}

}  // namespace
}  // namespace tessaly
