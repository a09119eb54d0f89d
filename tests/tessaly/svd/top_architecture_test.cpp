#include "svd/top_architecture.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <string>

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
    korvane::MessageQueue queue;
    std::unique_ptr<device> top;
};

Loaded LoadPath(const fs::path& svd) {
    korvane::QuarlinXMLCompilationSettings settings;
    TopArchitecture architecture(settings);
    Loaded loaded;
    std::mutex mutex;
    architecture.LoadArchitectureWithSchemaText(svd.string(), BuiltinSvdSchema(), &loaded.queue,
                                                &mutex);
    loaded.top = std::move(architecture.m_Top);
    return loaded;
}

Loaded LoadText(const std::string& text) {
    korvane::test::TempDir dir;
    const fs::path svd = dir.path() / "chip.svd";
    std::ofstream(svd, std::ios::binary) << text;
    return LoadPath(svd);
}

TEST(LoadArchitecture, MisspeltElementWarnsOnItsOwnLine) {
    const Loaded loaded =
        LoadPath(korvane::test::TestPath("data/svd/loading/misspelt_element.svd"));
    ASSERT_EQ(loaded.queue.size(), 1u);
    EXPECT_EQ(loaded.queue[0].rfind("Warning (15, ", 0), 0u) << loaded.queue[0];
    const std::string source =
        korvane::test::TestPath("data/svd/loading/misspelt_element.svd").string();
    EXPECT_NE(loaded.queue[0].find(") in " + source +
                                   ": Element 'adressOffset': This element is not expected."),
              std::string::npos)
        << loaded.queue[0];
    ASSERT_NE(loaded.top, nullptr);
    const auto& reg = loaded.top->m_peripherals->m_peripheral.at(0).m_registers->m_register.at(0);
    EXPECT_EQ(reg.m_name(), "CTRL");
    EXPECT_EQ(reg.m_offset(), "0x0");
}

TEST(LoadArchitecture, DeclaredEntitiesExpandAndUpperCaseBaseAddressPrefixIsMended) {
    const Loaded loaded = LoadPath(korvane::test::TestPath("data/svd/loading/entities.svd"));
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

// Each of these binds no device and reports exactly one load-exception line.
TEST(LoadArchitecture, RefusedFilesSendOneLoadExceptionLine) {
    const RefusedCase cases[] = {
        {"undeclared entity",
         Device(Register("          <description>a &middot; b</description>\n")),
         "Load architecture exception: Entity 'middot' not defined Line 15, position 34. "},
        {"scaled number", Device(Register("          <addressOffset>4k</addressOffset>\n")),
         "Load architecture exception: The number '4k' is not in a valid SVD number format. "
         "Line 15. "},
        {"upper-case prefix outside baseAddress",
         Device(Register("          <addressOffset>0</addressOffset>\n"
                         "          <size>0X20</size>\n")),
         "Load architecture exception: The number '0X20' is not in a valid SVD number format. "
         "Line 16. "},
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
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded loaded = LoadText(c.text);
        EXPECT_EQ(loaded.top, nullptr);
        ASSERT_FALSE(loaded.queue.empty());
        EXPECT_EQ(loaded.queue.back(), c.message);
    }
}

TEST(LoadArchitecture, InvalidSchemaVersionStopsTheBinding) {
    const Loaded loaded = LoadText(Device("", "", "<device schemaVersion=\"new\">"));
    EXPECT_EQ(loaded.top, nullptr);
    ASSERT_EQ(loaded.queue.size(), 1u);
    EXPECT_EQ(loaded.queue[0].rfind("Load architecture exception: ", 0), 0u) << loaded.queue[0];
    EXPECT_NE(loaded.queue[0].find("schemaVersion"), std::string::npos) << loaded.queue[0];
}

TEST(LoadArchitecture, RootOnTheFirstLineDoesNotBind) {
    const Loaded loaded =
        LoadText("<device schemaVersion=\"1.1\"><name>T</name>\n<peripherals/>\n</device>\n");
    EXPECT_EQ(loaded.top, nullptr);
    ASSERT_EQ(loaded.queue.size(), 1u);
    EXPECT_EQ(loaded.queue[0].rfind("Load architecture exception: ", 0), 0u);
}

TEST(LoadArchitecture, MissingSchemaFileIsRaisedAndNothingIsSent) {
    korvane::QuarlinXMLCompilationSettings settings;
    TopArchitecture architecture(settings);
    korvane::MessageQueue queue;
    std::mutex mutex;
    try {
        architecture.LoadArchitecture("chip.svd", "/no/such/schema.xsd", &queue, &mutex);
        FAIL() << "no exception";
    } catch (const SvdToXmlConverterException& e) {
        EXPECT_EQ(e.Message, "ERROR: File not found: /no/such/schema.xsd");
    }
    EXPECT_TRUE(queue.empty());
}

TEST(LoadArchitecture, WithoutQueueWarningsAreDroppedAndLoadingIsTheSame) {
    korvane::QuarlinXMLCompilationSettings settings;
    TopArchitecture architecture(settings);
    std::mutex mutex;
    architecture.LoadArchitectureWithSchemaText(
        korvane::test::TestPath("data/svd/loading/misspelt_element.svd").string(),
        BuiltinSvdSchema(), nullptr, &mutex);
    EXPECT_NE(architecture.m_Top, nullptr);
}

TEST(LoadArchitecture, Utf16FileWithByteOrderMarkReads) {
    const std::string utf8 = Device("      <description>\xC3\xA4</description>\n");
    std::string utf16 = "\xFF\xFE";
    for (char c : utf8) {
        // Only the one non-ASCII character needs a real code unit.
        if (c == '\xC3') continue;
        if (c == '\xA4') {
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
    ASSERT_NE(loaded.top, nullptr);
    ASSERT_FALSE(loaded.queue.empty());
    EXPECT_EQ(loaded.queue.back(),
              "Load architecture exception: The device has no <peripherals> element. ");
}

}  // namespace
}  // namespace tessaly
