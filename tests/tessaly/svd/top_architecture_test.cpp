/*
 * Loads SVD files through TopArchitecture and checks what a load leaves behind: the bound device
 * in m_Top and the messages in the queue. LoadText writes a text to a temporary file and passes it
 * to LoadPath, which loads it with the built-in schema and returns both results as a Loaded; tests
 * that need another schema or no queue call TopArchitecture themselves. Warnings do not keep a
 * device from being bound, a refused file ends its queue with a "Load architecture exception"
 * line, and bad bytes or a missing schema file are thrown to the caller. Device and Register build
 * texts with known line numbers, on which expected places rest.
 */
#include "svd/stages/top_architecture.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <string>
#include <string_view>

#include "support/expect_message.hpp"
#include "support/golden.hpp"
#include "support/temp_dir.hpp"
#include "tessaly/builtin_schema.hpp"
#include "tessaly/svd_to_xml_converter_exception.hpp"

namespace tessaly {
namespace {

namespace fs = std::filesystem;

// A valid device whose first peripheral's body is `peripheralBody`; `head` goes before the
// root element, `root` is the root start tag.
std::string Device(const std::string& peripheralBody, const std::string& head = "",
                   const std::string& root = "<device schemaVersion=\"1.1\">") {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + head + root +
           "\n  <name>T</name>\n  <version>1</version>\n  <description>d</description>\n"
           "  <addressUnitBits>8</addressUnitBits>\n  <width>32</width>\n  <peripherals>\n"
           "    <peripheral>\n      <name>P</name>\n      <baseAddress>0</baseAddress>\n" +
           peripheralBody + "    </peripheral>\n  </peripherals>\n</device>\n";
}

std::string Register(const std::string& body) {
    return "      <registers>\n        <register>\n          <name>R</name>\n" + body +
           "        </register>\n      </registers>\n";
}

struct Loaded {
    // In the order sent, so back() is the last message of the load.
    korvane::MessageQueue queue;
    std::unique_ptr<device> top;
};

// An exception from the load passes through to the test, and the messages queued so far are lost
// with it.
Loaded LoadPath(const fs::path& svd) {
    korvane::QuarlinXMLCompilationSettings settings;
    TopArchitecture architecture(settings);
    Loaded loaded;
    std::mutex mutex;
    architecture.LoadArchitectureWithSchemaText(svd.string(), BuiltinSvdSchema(), &loaded.queue,
                                                &mutex);
    // architecture ends with this function, so the device is moved out to outlive it.
    loaded.top = std::move(architecture.m_Top);
    return loaded;
}

Loaded LoadText(const std::string& text) {
    korvane::test::TempDir dir;
    const fs::path svd = dir.path() / "chip.svd";
    // The unnamed stream is flushed and closed at the end of this statement, before the load opens
    // the file. Binary mode keeps \r, \n and zero bytes as given, which the line counts and the
    // UTF-16 test need.
    std::ofstream(svd, std::ios::binary) << text;
    return LoadPath(svd);
}

TEST(LoadArchitecture, MisspeltElementWarnsOnItsOwnLine) {
    const Loaded loaded =
        LoadPath(korvane::test::TestPath("data/svd/loading/misspelt_element.svd"));
    ASSERT_EQ(loaded.queue.size(), 1u);
    // rfind from position 0 matches only at the very start, which makes this a prefix test; the
    // column is left open here.
    EXPECT_EQ(loaded.queue[0].rfind("Warning (15, ", 0), 0u) << loaded.queue[0];
    const std::string source =
        korvane::test::TestPath("data/svd/loading/misspelt_element.svd").string();
    EXPECT_NE(loaded.queue[0].find(") in " + source +
                                   ": Element 'adressOffset': This element is not expected."),
              std::string::npos)
        << loaded.queue[0];
    // The warning does not stop the binding: the register is still in the tree.
    ASSERT_NE(loaded.top, nullptr);
    const auto& reg = loaded.top->m_peripherals->m_peripheral.at(0).m_registers->m_register.at(0);
    EXPECT_EQ(reg.m_name(), "CTRL");
    EXPECT_EQ(reg.m_offset(), "0x0");
}

TEST(LoadArchitecture, DeclaredEntitiesExpandAndUpperCaseBaseAddressPrefixIsMended) {
    const Loaded loaded = LoadPath(korvane::test::TestPath("data/svd/loading/entities.svd"));
    // The operand after << is evaluated only when the check fails, and then the queue has a front.
    EXPECT_TRUE(loaded.queue.empty()) << loaded.queue.front();
    ASSERT_NE(loaded.top, nullptr);
    EXPECT_EQ(loaded.top->m_description(), "Gr\xC3\xA4tz at 25\xC2\xB0 & <more> q 'a'");
    EXPECT_EQ(loaded.top->m_peripherals->m_peripheral.at(0).m_baseaddr(), "0x4000");
}

struct RefusedCase {
    std::string name;
    std::string text;
    std::string message;
};

// Each case binds no device and ends its messages with its load-exception line.
template <std::size_t N>
void ExpectRefused(const RefusedCase (&cases)[N]) {
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded loaded = LoadText(c.text);
        EXPECT_EQ(loaded.top, nullptr);
        // Leaves this helper and skips its remaining rows, because back() needs a message to be
        // there.
        ASSERT_FALSE(loaded.queue.empty());
        // Warnings may stand before this line; they are not compared.
        EXPECT_EQ(loaded.queue.back(), c.message);
    }
}

// Each of these binds no device and reports exactly one load-exception line.
TEST(LoadArchitecture, RefusedFilesSendOneLoadExceptionLine) {
    const RefusedCase cases[] = {
        {"undeclared entity",
         Device(Register("          <description>a &middot; b</description>\n")),
         "Load architecture exception: Entity 'middot' not defined Line 15, position 34. "},
        {"scaled number", Device(Register("          <addressOffset>4k</addressOffset>\n")),
         "Load architecture exception: The number '4k' is not in a valid SVD number format. "
         "Line 15. "},
        {"scaled number after an upper-case prefix",
         Device(Register("          <addressOffset>0</addressOffset>\n"
                         "          <size>0X20k</size>\n")),
         "Load architecture exception: The number '0X20k' is not in a valid SVD number format. "
         "Line 16. "},
        // The parser stops past the file's end; the message names the element left open,
        // the line it starts on, and the file's last line.
        {"cut off at the end", "<?xml version=\"1.0\"?>\n<device schemaVersion=\"1.1\">\n<name>",
         "Load architecture exception: The file ends too early: element <name>, which starts on "
         "line 3, is not closed. Line 3, position 1. "},
        {"cut off after a closed element",
         "<?xml version=\"1.0\"?>\n<device schemaVersion=\"1.1\">\n  <peripherals>\n"
         "    <peripheral>\n      <name>P</name>\n      <baseAddress>0</baseAddress>\n",
         "Load architecture exception: The file ends too early: element <peripheral>, which "
         "starts on line 4, is not closed. Line 7, position 1. "},
        {"more after the root element",
         "<?xml version=\"1.0\"?>\n<device schemaVersion=\"1.1\"/>\n<device/>\n",
         "Load architecture exception: Extra content at the end of the document Line 3, "
         "position 1. "},
        {"own doctype", Device("", "<!DOCTYPE device [ <!ENTITY x \"y\"> ]>\n"),
         "Load architecture exception: The SVD file carries its own document type declaration, "
         "which is not allowed. "},
        {"external entity on the first line",
         "<?xml version=\"1.0\"?><!DOCTYPE device [<!ENTITY x SYSTEM \"/etc/hostname\">]>\n"
         "<device schemaVersion=\"1.1\"><name>&x;</name><peripherals/></device>\n",
         "Load architecture exception: The SVD file carries its own document type declaration, "
         "which is not allowed. "},
        {"broken later", Device(Register("          <description>a</descr>\n")),
         "Load architecture exception: Opening and ending tag mismatch: description line 15 "
         "and descr Line 15, position 33. "},
        {"wrong root", "<?xml version=\"1.0\"?>\n<chip/>\n",
         "Load architecture exception: The root element <chip> was not expected; it must be "
         "<device>. "},
    };
    ExpectRefused(cases);
}

TEST(LoadArchitecture, InvalidSchemaVersionStopsTheBindingAndNamesTheFilesLine) {
    // A comment line before the root element puts it on line 3 of the file.
    const Loaded loaded = LoadText(Device("", "<!-- c -->\n", "<device schemaVersion=\"new\">"));
    // A missing schemaVersion only warns, but an invalid value leaves no device.
    EXPECT_EQ(loaded.top, nullptr);
    ASSERT_EQ(loaded.queue.size(), 1u);
    EXPECT_EQ(loaded.queue[0].rfind("Load architecture exception: ", 0), 0u) << loaded.queue[0];
    EXPECT_NE(loaded.queue[0].find("schemaVersion"), std::string::npos) << loaded.queue[0];
    EXPECT_NE(loaded.queue[0].find(" Line 3, position "), std::string::npos) << loaded.queue[0];
}

TEST(LoadArchitecture, MissingSchemaVersionIsOneWarningAndTheFileBinds) {
    const auto path = korvane::test::TestPath("data/svd/loading/no_schema_version.svd");
    const Loaded loaded = LoadPath(path);
    EXPECT_EQ(loaded.queue, korvane::MessageQueue{"Warning (2, 8) in " + path.string() +
                                                  ": Element 'device': The attribute "
                                                  "'schemaVersion' is required but missing."});
    ASSERT_NE(loaded.top, nullptr);
    const auto& reg = loaded.top->m_peripherals->m_peripheral.at(0).m_registers->m_register.at(0);
    EXPECT_EQ(reg.m_name(), "CTRL");
    EXPECT_EQ(reg.m_offset(), "0x4");
}

struct PlacedCase {
    std::string file;
    std::string warning;  // the start of the one warning, with the file's line and column
    std::string description;
};

// The entity declarations reach files whose root element is not on a line of its own, and
// warnings still name the file's own line and column.
TEST(LoadArchitecture, RootElementAnywhereBindsWithTheFilesOwnPlaces) {
    // Follows the file's path directly in the message, so warning, path and this text together fix
    // the start of the line, column included.
    const std::string misspelt = ": Element 'adressOffset': This element is not expected.";
    const PlacedCase cases[] = {
        {"misspelt_element.svd", "Warning (15, 24)", "A register with a misspelt element"},
        {"root_on_first_line.svd", "Warning (11, 24)",
         "No declaration root element on line 1 \xC2\xB0"},
        {"one_line.svd", "Warning (1, 364)", "The whole file on one line \xC3\xA4"},
        {"cr_line_ends.svd", "Warning (15, 24)", "Lines ended by carriage returns alone"},
    };
    for (const PlacedCase& c : cases) {
        SCOPED_TRACE(c.file);
        const auto path = korvane::test::TestPath("data/svd/loading/" + c.file);
        const Loaded loaded = LoadPath(path);
        ASSERT_EQ(loaded.queue.size(), 1u) << loaded.queue.back();
        // The warning names the file it is about.
        EXPECT_EQ(loaded.queue[0].rfind(c.warning + " in " + path.string() + misspelt, 0), 0u)
            << loaded.queue[0];
        ASSERT_NE(loaded.top, nullptr);
        // Differs from row to row, so it shows that this very file was bound; the address and
        // register name below are the same for all rows.
        EXPECT_EQ(loaded.top->m_description(), c.description);
        const auto& peripheral = loaded.top->m_peripherals->m_peripheral.at(0);
        EXPECT_EQ(peripheral.m_baseaddr(), "0x40000000");
        EXPECT_EQ(peripheral.m_registers->m_register.at(0).m_name(), "CTRL");
    }
}

TEST(LoadArchitecture, RootOnTheFirstLineBinds) {
    const Loaded loaded =
        LoadText("<device schemaVersion=\"1.1\"><name>T</name>\n<peripherals/>\n</device>\n");
    ASSERT_NE(loaded.top, nullptr);
    EXPECT_EQ(loaded.top->m_name(), "T");
}

TEST(LoadArchitecture, UpperCasePrefixReadsLikeLowerCaseInEveryNumber) {
    const Loaded loaded =
        LoadPath(korvane::test::TestPath("data/svd/loading/upper_case_prefix.svd"));
    ASSERT_NE(loaded.top, nullptr) << loaded.queue.back();
    // Warnings are let through, a load exception is not: a device that is present does not rule
    // one out, as the test without a peripherals element shows.
    for (const std::string& line : loaded.queue) {
        EXPECT_EQ(line.find("Load architecture exception"), std::string::npos) << line;
    }
    EXPECT_EQ(loaded.top->m_width(), "32");
    EXPECT_EQ(loaded.top->m_size(), "32");
    const auto& peripheral = loaded.top->m_peripherals->m_peripheral.at(0);
    EXPECT_EQ(peripheral.m_baseaddr(), "0x40000000");
    // The array is expanded by then: its elements stand at 0x10 and 0x18.
    const auto& registers = peripheral.m_registers->m_register;
    ASSERT_GE(registers.size(), 2u);
    EXPECT_EQ(registers[0].m_name(), "CTRL0");
    EXPECT_EQ(registers[0].m_offset(), "0x10");
    EXPECT_EQ(registers[0].m_size(), "16");
    EXPECT_EQ(registers[1].m_offset(), "0x18");
    const auto& fields = registers[0].m_fields->m_field;
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].m_bitOffset(), "4");
    EXPECT_EQ(fields[0].m_bitWidth(), "2");
    EXPECT_EQ(fields[0].m_enumeratedValues->at(0).m_enumeratedValue->at(0).mValue(), "3");
    // The second field is checked through its lowest and highest bit, the first through offset and
    // width.
    EXPECT_EQ(fields[1].m_lsb(), "8");
    EXPECT_EQ(fields[1].m_msb(), "9");
}

TEST(LoadArchitecture, LibraryTextWithLineBreaksIsOneMessageLine) {
    const Loaded loaded =
        LoadPath(korvane::test::TestPath("data/svd/loading/double_hyphen_comment.svd"));
    EXPECT_EQ(loaded.top, nullptr);
    // The comment's own "line 5" is file text and keeps its number.
    EXPECT_EQ(loaded.queue,
              korvane::MessageQueue{"Load architecture exception: Double hyphen within comment: "
                                    "<!-- CTRL2 is gone since line 5 Line 19, position 14. "});
}

TEST(LoadArchitecture, DeclaredEncodingIsReadAndAnUndeclaredBadByteNamesItsLine) {
    const Loaded latin1 = LoadPath(korvane::test::TestPath("data/svd/loading/latin1.svd"));
    EXPECT_TRUE(latin1.queue.empty()) << latin1.queue.front();
    ASSERT_NE(latin1.top, nullptr);
    EXPECT_EQ(latin1.top->m_description(), "Gr\xC3\xA4tz at 25\xC2\xB0");
    EXPECT_EQ(latin1.top->m_peripherals->m_peripheral.at(0).m_description(), "\xC2\xB5s timer");

    const fs::path bad = korvane::test::TestPath("data/svd/loading/not_utf8.svd");
    // Bad bytes do not go through the queue: the decoding error leaves the load as an exception,
    // whereas refused XML ends as a queue line.
    try {
        LoadPath(bad);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The SVD file '" + bad.string() +
                      "' is not UTF-8 text: line 5 holds the byte 0xE4. A file in another "
                      "encoding names it in its XML declaration.");
    }
}

TEST(LoadArchitecture, MissingSchemaFileIsRaisedAndNothingIsSent) {
    korvane::QuarlinXMLCompilationSettings settings;
    TopArchitecture architecture(settings);
    korvane::MessageQueue queue;
    std::mutex mutex;
    // LoadArchitecture takes the schema as a path where the other tests pass its text. The
    // exception has no source part, so its text is "ERROR: " and the message alone.
    EXPECT_THROW_MSG(
        architecture.LoadArchitecture("chip.svd", "/no/such/schema.xsd", &queue, &mutex),
        SvdToXmlConverterException, "ERROR: File not found: /no/such/schema.xsd");
    EXPECT_TRUE(queue.empty());
}

TEST(LoadArchitecture, WithoutQueueWarningsAreDroppedAndLoadingIsTheSame) {
    korvane::QuarlinXMLCompilationSettings settings;
    TopArchitecture architecture(settings);
    std::mutex mutex;
    // A null queue is allowed. The file is the one that gives one warning when there is a queue.
    architecture.LoadArchitectureWithSchemaText(
        korvane::test::TestPath("data/svd/loading/misspelt_element.svd").string(),
        BuiltinSvdSchema(), nullptr, &mutex);
    EXPECT_NE(architecture.m_Top, nullptr);
}

// The built-in schema is compiled once and shared; any other text is the host's own schema and
// must be compiled from that text, even when it equals the built-in one or follows it.
TEST(LoadArchitecture, ASchemaTextOtherThanTheBuiltInOneIsCompiledFromItsText) {
    const std::string svd =
        korvane::test::TestPath("data/svd/loading/misspelt_element.svd").string();
    // Builds a new TopArchitecture for each call, so whatever carries over between calls lives
    // outside that object. The result is the number of messages, 1 for this file when the schema
    // works.
    const auto load = [&](std::string_view schema) {
        korvane::QuarlinXMLCompilationSettings settings;
        TopArchitecture architecture(settings);
        korvane::MessageQueue queue;
        std::mutex mutex;
        architecture.LoadArchitectureWithSchemaText(svd, schema, &queue, &mutex);
        return queue.size();
    };
    EXPECT_EQ(load(BuiltinSvdSchema()), 1u);
    // Same characters, other storage: the view passed on does not point at the built-in text.
    const std::string copy(BuiltinSvdSchema());
    EXPECT_EQ(load(copy), 1u);
    std::string broken = copy;
    // Half the schema is not well-formed XML. A load that reused the compiled built-in schema
    // would return 1 instead of throwing.
    broken.resize(broken.size() / 2);
    EXPECT_ANY_THROW(load(broken));
    // The failed schema must not have taken the place of the built-in one.
    EXPECT_EQ(load(BuiltinSvdSchema()), 1u);
}

TEST(LoadArchitecture, Utf16FileWithByteOrderMarkReads) {
    // Device declares utf-8, yet the bytes below become UTF-16, so the byte-order mark must
    // outweigh the declaration.
    const std::string utf8 = Device("      <description>\xC3\xA4</description>\n");
    // FF FE marks the low byte as first, which is why the zero byte follows the character below.
    std::string utf16 = "\xFF\xFE";
    for (char c : utf8) {
        // Only the one non-ASCII character needs a real code unit.
        if (c == '\xC3') continue;
        // U+00E4 is C3 A4 in UTF-8 and the single unit E4 00 here: C3 is dropped above and the
        // unit is written at A4. This holds only while the text has no other character outside
        // ASCII.
        if (c == '\xA4') {
            // The explicit length keeps the zero byte, which would end a plain C string.
            utf16 += std::string("\xE4\x00", 2);
            continue;
        }
        utf16 += c;
        utf16 += '\0';
    }
    const Loaded loaded = LoadText(utf16);
    ASSERT_NE(loaded.top, nullptr) << (loaded.queue.empty() ? "" : loaded.queue.back());
    EXPECT_EQ(loaded.top->m_peripherals->m_peripheral.at(0).m_description(), "\xC3\xA4");
}

TEST(LoadArchitecture, NoPeripheralsElementIsReportedAndStopsTheStages) {
    const Loaded loaded = LoadText(
        "<?xml version=\"1.0\"?>\n<device schemaVersion=\"1.1\">\n<name>T</name>\n</device>\n");
    // The binding itself succeeded, so the device is there although the last message is a load
    // exception.
    ASSERT_NE(loaded.top, nullptr);
    ASSERT_FALSE(loaded.queue.empty());
    EXPECT_EQ(loaded.queue.back(),
              "Load architecture exception: The device has no <peripherals> element. ");
}

// A refused value comes after the validator's warnings on every element up to it, its own
// among them, and before anything later: neither a later warning nor a later broken tag,
// however close, is reported.
TEST(LoadArchitecture, RefusalFollowsTheWarningsUpToItsElementAndNothingLater) {
    const Loaded loaded = LoadText(
        Device(Register("          <adressOffset>0</adressOffset>\n"
                        "        </register>\n        <register>\n          <name>S</name>\n"
                        "          <addressOffset>twelve</addressOffset>\n"
                        "          <sise>32</sise>\n"
                        "          <description>a</descr>\n")));
    EXPECT_EQ(loaded.top, nullptr);
    // A warning for sise or a tag mismatch would make it four.
    ASSERT_EQ(loaded.queue.size(), 3u) << ::testing::PrintToString(loaded.queue);
    EXPECT_EQ(loaded.queue[0].rfind("Warning (15, ", 0), 0u) << loaded.queue[0];
    EXPECT_NE(loaded.queue[0].find("Element 'adressOffset': This element is not expected."),
              std::string::npos)
        << loaded.queue[0];
    EXPECT_EQ(loaded.queue[1].rfind("Warning (19, ", 0), 0u) << loaded.queue[1];
    EXPECT_NE(loaded.queue[1].find("Element 'addressOffset': [facet 'pattern'] The value "
                                   "'twelve' is not accepted"),
              std::string::npos)
        << loaded.queue[1];
    EXPECT_EQ(loaded.queue[2],
              "Load architecture exception: The number 'twelve' is not in a valid SVD number "
              "format. Line 19. ");
}

// Lines past 65535 are named as they are, not as the largest line a tree node holds.
TEST(LoadArchitecture, LinesPast65535AreTheFilesOwn) {
    const std::string lines(70000, '\n');
    const RefusedCase cases[] = {
        {"refused value", Device(Register(lines + "          <addressOffset>4k</addressOffset>\n")),
         "Load architecture exception: The number '4k' is not in a valid SVD number format. "
         "Line 70015. "},
        {"cut off", "<?xml version=\"1.0\"?>\n<device schemaVersion=\"1.1\">\n" + lines + "<name>",
         "Load architecture exception: The file ends too early: element <name>, which starts on "
         "line 70003, is not closed. Line 70003, position 1. "},
    };
    ExpectRefused(cases);
}

}  // namespace
}  // namespace tessaly
