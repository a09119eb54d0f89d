#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>

#include "korvane/exception.hpp"
#include "korvane/quarlin_xml.hpp"
#include "support/golden.hpp"
#include "support/temp_dir.hpp"
#include "tessaly/builtin_schema.hpp"
#include "tessaly/svd_to_xml_converter_exception.hpp"
#include "vendor_device.hpp"

namespace {

namespace fs = std::filesystem;

std::vector<xmlNodePtr> Children(xmlNodePtr node, const char* name) {
    std::vector<xmlNodePtr> out;
    for (xmlNodePtr c = node != nullptr ? node->children : nullptr; c != nullptr; c = c->next) {
        if (c->type == XML_ELEMENT_NODE && xmlStrcmp(c->name, BAD_CAST name) == 0) {
            out.push_back(c);
        }
    }
    return out;
}

xmlNodePtr Child(xmlNodePtr node, const char* name) {
    const auto found = Children(node, name);
    return found.empty() ? nullptr : found.front();
}

std::string Text(xmlNodePtr node) {
    if (node == nullptr) return "";
    xmlChar* text = xmlNodeGetContent(node);
    std::string out(reinterpret_cast<const char*>(text));
    xmlFree(text);
    return out;
}

std::string Attribute(xmlNodePtr node, const char* name) {
    xmlChar* value = xmlGetProp(node, BAD_CAST name);
    if (value == nullptr) return "";
    std::string out(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return out;
}

std::string Hex(std::uint64_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

// One line per register slice at its absolute address, with size and access, and one line per
// field with its bit range, its modifiedWriteValues and written values; cluster groups show by
// their names.
void FlattenSlices(xmlNodePtr slices, std::uint64_t base, std::string& out) {
    for (xmlNodePtr node = slices->children; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        if (xmlStrcmp(node->name, BAD_CAST "SubSlices") == 0) {
            if (!Attribute(node, "Name").empty()) out += "  [" + Attribute(node, "Name") + "]\n";
            FlattenSlices(node, base, out);
            continue;
        }
        if (xmlStrcmp(node->name, BAD_CAST "Slice") != 0) continue;
        const xmlNodePtr reg = Child(Child(node, "Registers"), "Register");
        out += "  " + Hex(base + std::stoull(Attribute(node, "offset"), nullptr, 16)) + " " +
               Text(Child(reg, "ShortName")) + " " + Attribute(node, "size") + " " +
               Attribute(node, "access") + "\n";
        for (xmlNodePtr field : Children(Child(reg, "Fields"), "Field")) {
            out += "    " + Text(Child(field, "ShortName")) + " " + Attribute(field, "range");
            if (const xmlNodePtr written = Child(field, "modifiedWriteValues")) {
                out += " " + Text(written);
            }
            std::string values;
            for (xmlNodePtr entry : Children(Child(field, "Values"), "Entry")) {
                values += (values.empty() ? "" : ", ") + Text(Child(entry, "Description"));
            }
            if (!values.empty()) out += " {" + values + "}";
            out += "\n";
        }
    }
}

// Every module of the Top document with its base and description, then its slices.
std::string Flatten(const tessaly::SvdToXmlConverter& converter) {
    std::map<std::string, std::size_t> byId;
    for (std::size_t i = 0; i < converter.m_XMLsIDs.size(); ++i) byId[converter.m_XMLsIDs[i]] = i;
    std::string out;
    xmlDocPtr top =
        xmlReadMemory(converter.m_TopXML.data(), static_cast<int>(converter.m_TopXML.size()),
                      nullptr, nullptr, XML_PARSE_NONET);
    for (xmlNodePtr subsystem : Children(xmlDocGetRootElement(top), "SubSystem")) {
        for (xmlNodePtr module : Children(subsystem, "Module")) {
            const std::uint64_t base = std::stoull(Attribute(module, "base"), nullptr, 16);
            out += Text(Child(module, "ShortName")) + " " + Hex(base) + " '" +
                   Text(Child(module, "LongName")) + "'\n";
            const std::string& ipcore = converter.m_XMLs.at(byId.at(Attribute(module, "id")));
            xmlDocPtr doc = xmlReadMemory(ipcore.data(), static_cast<int>(ipcore.size()), nullptr,
                                          nullptr, XML_PARSE_NONET);
            FlattenSlices(Child(xmlDocGetRootElement(doc), "Slices"), base, out);
            xmlFreeDoc(doc);
        }
    }
    xmlFreeDoc(top);
    return out;
}

struct Case {
    const char* fixture;
    // The message lines that are warnings of the stages (schema warnings are left out).
    std::vector<std::string> warnings;
    std::string want;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.fixture; }

class ContentFixture : public testing::TestWithParam<Case> {};

// Each fixture shows one way in which content was lost or misplaced; the converted model holds
// every register and field at its address, and it compiles.
TEST_P(ContentFixture, EveryRegisterAndFieldAtItsAddress) {
    const Case& c = GetParam();
    korvane::test::ConvertedDevice device;
    const std::string path =
        korvane::test::TestPath(std::string("data/svd/content/") + c.fixture + ".svd").string();
    try {
        device.converter.convertToXMLWithSchemaText(path, tessaly::BuiltinSvdSchema(),
                                                    &device.messages, &device.mutex, false, 1);
    } catch (const tessaly::SvdToXmlConverterException& error) {
        FAIL() << error.Message.value_or("");
    }
    std::vector<std::string> warnings;
    for (const std::string& line : device.messages) {
        if (line.rfind("Warning (Peripheral", 0) == 0) warnings.push_back(line);
    }
    EXPECT_EQ(warnings, c.warnings);
    EXPECT_EQ(Flatten(device.converter), c.want);

    korvane::QuarlinXML model;
    ASSERT_TRUE(korvane::test::LoadConverted(device, model));
    korvane::test::TempDir out;
    korvane::QuarlinXMLCompilationSettings compile;
    compile.outputPath = out.path().string();
    compile.outputQuarlinname = "perdevice.per";
    compile.outputPFilename = "perdevice.p";
    compile.outputPhDirectory = "ph";
    try {
        model.compileAndWrite(compile, nullptr, nullptr, "test");
    } catch (const korvane::QuarlinXMLException& e) {
        FAIL() << e.Message;
    }
    EXPECT_FALSE(korvane::test::ReadFile(out.path() / "perdevice.per").empty());
}

const Case kCases[] = {
    // Copies of an array derived from a plain register derive from that register (not from
    // P000PFS1 ...); an array derived from an array without placeholder takes its elements.
    {"derived_register_array",
     {},
     R"(PFS 0x40040800 ''
  0x40040800 P000PFS 4 read-write
    PODR 0:0
    PSEL 28:24
  0x40040804 P001PFS 4 read-write
    PODR 0:0
    PSEL 28:24
  0x40040808 P002PFS 4 read-write
    PODR 0:0
    PSEL 28:24
  0x4004080C P003PFS 4 read-write
    PODR 0:0
    PSEL 28:24
  0x40040820 CTRL0 2 read-write
    ON 3:3
  0x40040824 CTRL1 2 read-write
    ON 3:3
  0x40040830 COPY0 2 read-write
    ON 3:3
  0x40040834 COPY1 2 read-write
    ON 3:3
)"},
    // The second registers and fields blocks add to the first; the later peripherals block
    // adds its peripheral; the second base address counts.
    {"repeated_blocks",
     {},
     R"(SCS 0xE000E000 ''
  0xE000E004 ICTR 4 read-write
    LINES 3:0
    MORE 7:4
  0xE000ED00 CPUID 4 read-only
LATE 0x40000000 ''
  0x40000000 DR 4 read-write
)"},
    // One instance per element at base + i * dimIncrement, named by %s, a dimIndex list or
    // [%s]; TIM9 derives from the element TIM1.
    {"peripheral_array",
     {},
     R"(TIM0 0x40000000 'Timer 0'
  0x40000000 CR 4 read-write
    EN 0:0
  0x40000010 CCR0 4 read-write
  0x40000014 CCR1 4 read-write
TIM1 0x40000400 'Timer 1'
  0x40000400 CR 4 read-write
    EN 0:0
  0x40000410 CCR0 4 read-write
  0x40000414 CCR1 4 read-write
TIM9 0x40009000 'Timer 1'
  0x40009000 CR 4 read-write
    EN 0:0
  0x40009010 CCR0 4 read-write
  0x40009014 CCR1 4 read-write
PORTA 0x50000000 ''
  0x50000004 OUT 4 read-write
PORTB 0x50001000 ''
  0x50001004 OUT 4 read-write
DMA[0] 0x60000000 ''
  0x60000000 SRC 4 read-write
DMA[1] 0x60000100 ''
  0x60000100 SRC 4 read-write
)"},
    // CHA and CHB (not CH0 and CH1), and SUBX and SUBY inside them.
    {"cluster_dim_index",
     {},
     R"(DMA 0x40020000 ''
  [CHA]
  0x40020100 CR 4 read-write
  [SUBX]
  0x40020110 SR 4 read-write
  [SUBY]
  0x40020118 SR 4 read-write
  [CHB]
  0x40020120 CR 4 read-write
  [SUBX]
  0x40020130 SR 4 read-write
  [SUBY]
  0x40020138 SR 4 read-write
)"},
    // READY at bit 5 (not bit 0), and a field array given by bit offsets alone.
    {"bit_offset_only",
     {},
     R"(GPIO 0x40010000 ''
  0x40010000 CR 4 read-write
    READY 5:5
    MODE 9:8
    IRQ0 12:12
    IRQ1 13:13
)"},
    // DR2 is read-only like its base, not write-only like the peripheral's default; DR3 keeps
    // its own access; CMD2's base has the default. The elements of SUB%s keep MODE's values.
    {"derived_access",
     {},
     R"(ADC 0x40012000 ''
  0x40012000 DR 2 read-only
    MODE 1:0 {0: OFF, 1: ON}
    SUB0 5:4 {0: OFF, 1: ON}
    SUB1 7:6 {0: OFF, 1: ON}
  0x40012004 DR2 2 read-only
    MODE 1:0 {0: OFF, 1: ON}
    SUB0 5:4 {0: OFF, 1: ON}
    SUB1 7:6 {0: OFF, 1: ON}
  0x40012008 DR3 2 read-write
    MODE 1:0 {0: OFF, 1: ON}
    SUB0 5:4 {0: OFF, 1: ON}
    SUB1 7:6 {0: OFF, 1: ON}
  0x4001200C CMD 4 write-only
  0x40012010 CMD2 4 write-only
)"},
    // The default entry names the values that no other entry names, in value order.
    {"is_default",
     {},
     R"(CLK 0x40021000 ''
  0x40021000 CFGR 4 read-write
    SW 1:0 {0: HSI, 1: RESERVED, 2: PLL, 3: RESERVED}
    DIV 4:4 {0: ANY, 1: ANY}
)"},
    // A derived peripheral, cluster or register keeps its base's registers or fields beside its
    // own; its own of the same name take their place.
    {"derived_own_children",
     {},
     R"(TMR10 0x40001000 ''
  0x40001000 CTRL1 4 read-write
    EN 0:0
    MODE 2:1
  0x40001004 CTRL2 4 read-write
    EN 0:0
    MODE 5:4
    EN2 8:8
  0x40001024 CNT 4 read-write
  [CA]
  0x40001040 R 4 read-write
  [CB]
  0x40001060 R 4 read-write
  0x40001068 T 4 read-write
TMR14 0x40002000 ''
  0x40002000 CTRL1 4 read-write
    EN 0:0
    MODE 2:1
  0x40002004 CTRL2 4 read-write
    EN 0:0
    MODE 5:4
    EN2 8:8
  0x40002028 CNT 4 read-write
  0x40002050 RMP 4 read-write
  [CA]
  0x40002040 R 4 read-write
  [CB]
  0x40002060 R 4 read-write
  0x40002068 T 4 read-write
)"},
    // A derived cluster's and peripheral's own size and access reach what they inherit.
    {"derived_own_size",
     {},
     R"(P 0x40000000 ''
  0x40000020 S 4 read-write
  0x40000024 W 4 read-write
  [CA]
  0x40000000 R 2 read-write
  [CB]
  0x40000010 R 1 write-only
Q 0x40001000 ''
  0x40001020 S 2 read-write
  0x40001024 W 4 read-write
  [CA]
  0x40001000 R 2 read-write
  [CB]
  0x40001010 R 1 write-only
)"},
    // derivedFrom paths across peripherals and clusters, backward and forward, and chains.
    {"path_references",
     {"Warning (Peripheral: 'PB', Register: 'LOST'): Register is claimed to be derived from "
      "register 'PA.NONE' but register 'PA.NONE' cannot be found"},
     R"(PB 0x40001000 ''
  0x40001000 CTRL 4 read-write
    EN 0:0
    MODE 2:1 {0: OFF, 1: ON}
  0x40001004 DR 2 read-write
    D 15:0
  0x40001008 CHAIN 4 read-write
    EN 0:0
    MODE 2:1 {0: OFF, 1: ON}
  0x4000100C NEAR 4 read-write
    X 4:4
  0x40001010 LOST 4 read-write
  0x40001014 FLD 4 read-write
    M 9:8 {0: OFF, 1: ON}
  [LOCAL]
  0x40001020 R 4 read-write
    X 4:4
PA 0x40000000 ''
  0x40000000 CTRL 4 read-write
    EN 0:0
    MODE 2:1 {0: OFF, 1: ON}
  [CH]
  0x40000010 DR 2 read-write
    D 15:0
)"},
    // Names with a placeholder but no dim stay as they are, each with a warning.
    {"placeholders_without_dim",
     {"Warning (Peripheral: 'TIM%S'): The name holds a placeholder but dim is 0; the peripheral "
      "is written as it is",
      "Warning (Peripheral: 'TIM%S', Register: 'CR'): The displayName 'CR%s' holds a placeholder "
      "but dim is 0; it is written as it is",
      "Warning (Peripheral: 'TIM%S', Register: 'CR'): Field 'EN%s': The name holds a placeholder "
      "but dim is 0; the field is written as it is",
      "Warning (Peripheral: 'TIM%S', Cluster: 'CH%s'): The name holds a placeholder but dim is 0; "
      "the cluster is written as it is"},
     R"(TIM%S 0x40000000 ''
  0x40000000 CR%s 4 read-write
    EN%s 0:0
  [CH%s]
  0x40000010 CCR 4 read-write
)"},
    // A dimIndex range of letters.
    {"dim_index_letters",
     {},
     R"(P 0x40000000 ''
  0x40000000 RC 4 read-write
  0x40000004 RD 4 read-write
  0x40000008 RE 4 read-write
)"},
    // Reversed ends read the right way round, with a warning naming the field and its line.
    {"reversed_ends",
     {"Warning (Peripheral: 'P', Register: 'R'): Field 'F' (line 17) gives its lsb 11 above its "
      "msb 8; it is read as bits 8 to 11",
      "Warning (Peripheral: 'P', Register: 'R'): Field 'G' (line 18) gives its lsb 5 above its "
      "msb 4; it is read as bits 4 to 5"},
     R"(P 0x40000000 ''
  0x40000000 R 4 read-write
    F 11:8
    G 5:4
    H 0:0
)"},
    // Access texts the format does not know, read as their plain meaning with a warning.
    {"short_access",
     {"Warning (Peripheral: 'RTC', Register: 'CTL'): The register has the access 'write', which "
      "the format does not know; it is read as 'write-only'",
      "Warning (Peripheral: 'RTC', Register: 'CTL'): Field 'F' has the access 'read', which the "
      "format does not know; it is read as 'read-only'",
      "Warning (Peripheral: 'RTC', Register: 'CNT'): The register has the access 'read', which "
      "the format does not know; it is read as 'read-only'"},
     R"(RTC 0x40000000 ''
  0x40000000 CTL 4 write-only
    F 0:0
  0x40000004 CNT 4 read-only
)"},
    // A read and a write value list both show; a value they name differently gives both names,
    // also where the two lists are derived.
    {"value_lists",
     {},
     R"(P 0x40000000 ''
  0x40000000 SR 4 read-write
    F 0:0 oneToClear
    G 1:1
  0x40000004 CR 4 read-write
    H 1:0 {0: IDLE / STOP, 1: BUSY, 2: START}
    K 3:2 {0: IDLE / STOP, 1: BUSY, 2: START}
    L 5:4 {0: IDLE / STOP, 1: BUSY, 2: START}
)"},
    // 9, 12 and 15 bytes: 8 + 1, 8 + 4 and 8 + 4 + 3, never a byte of the next register; each
    // slice shows the fields whose bits lie in it, MID in both of its slices with its part.
    {"wide_registers",
     {},
     R"(KEY 0x40030000 ''
  0x40030000 K720 8 read-write
    LOW 7:0
  0x40030008 K721 1 read-write
    HI 7:0
  0x40030010 K960 8 read-write
    MID 63:60
  0x40030018 K961 4 read-write
    MID 3:0
    TOP 31:31
  0x40030020 K1200 8 read-only
  0x40030028 K1201 4 read-only
  0x4003002C K1202 3 read-only
)"},
    // The arrays that cannot be expanded and the clashing XR stay as they are, with warnings;
    // GOOD%s, DEVICEID[%s], ALIAS and the derived peripheral COPY are complete.
    {"bad_elements",
     {"Warning (Peripheral: 'BAD', Register: 'SHORT%s'): dimIndex 'A,B' of 'SHORT%s' gives 2 "
      "index texts for dim 3; the register is written as it is",
      "Warning (Peripheral: 'BAD', Register: 'ZERO%s'): The name holds a placeholder but dim is "
      "0; the register is written as it is",
      "Warning (Peripheral: 'CLASH', Register: 'XR'): Register cannot be entered as 'XR2', which "
      "another register holds; no derivedFrom can name it"},
     R"(BAD 0x40000000 ''
  0x40000010 SHORT%s 4 read-write
  0x40000018 ZERO%s 4 read-write
  0x40000020 GOOD0 4 read-write
  0x40000024 GOOD1 4 read-write
CLASH 0x40001000 ''
  0x40001000 XR 4 read-write
  0x40001004 XR2 4 read-write
  0x40001008 XR 4 read-write
LATER 0x40002000 ''
  0x40002000 DEVICEID[0] 4 read-write
    ID 7:0
  0x40002004 DEVICEID[1] 4 read-write
    ID 7:0
  0x40002010 REV 4 read-write
    MINOR 3:0
  0x40002014 ALIAS 4 read-write
    MINOR 3:0
COPY 0x40003000 ''
  0x40003000 DEVICEID[0] 4 read-write
    ID 7:0
  0x40003004 DEVICEID[1] 4 read-write
    ID 7:0
  0x40003010 REV 4 read-write
    MINOR 3:0
  0x40003014 ALIAS 4 read-write
    MINOR 3:0
)"},
};

INSTANTIATE_TEST_SUITE_P(Mended, ContentFixture, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.fixture);
                         });

}  // namespace
