/*
 * Runs YAML patches against a small fixture chip and inspects the result from outside, through
 * SvdPatch and the XML text it returns. Helpers write the YAML into a temporary directory, load
 * each file as an SvdPatch, apply them in order and evaluate XPath expressions on the output. Two
 * tables drive most of the tests: one pairs patches with expected XPath values, the other pairs a
 * faulty patch with the start of its error message. The remaining tests cover what needs several
 * files or special ones: includes, copies from another SVD file, output format, alias growth,
 * include cycles and FIFOs.
 */
#include "tessaly/svd_patch.hpp"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/expect_message.hpp"
#include "support/temp_dir.hpp"

namespace tessaly {
namespace {

namespace fs = std::filesystem;

fs::path Fixture(const char* name) { return fs::path(KORVANE_TESTS_DIR) / "data/patch" / name; }

// The stream is a temporary, so the file is flushed and closed when this statement ends, before a
// patch is loaded from it. Binary mode keeps the line ends as written, which the expected line
// numbers count on.
void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The value of an XPath expression over the patched file (string(...) or count(...)).
std::string XPathValue(const std::string& svd, const std::string& expression) {
    // The file name given here only labels the document in libxml2's messages; nothing is read
    // from disk. XML_PARSE_NONET keeps the parser from fetching anything over the network.
    xmlDocPtr doc = xmlReadMemory(svd.data(), static_cast<int>(svd.size()), "patched.svd", nullptr,
                                  XML_PARSE_NONET);
    // Failures come back as text in angle brackets, so they appear as the actual value in the
    // failed comparison and cannot be mistaken for an empty result.
    if (doc == nullptr) return "<not XML>";
    xmlXPathContextPtr context = xmlXPathNewContext(doc);
    xmlXPathObjectPtr value =
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(expression.c_str()), context);
    std::string text = "<bad expression>";
    if (value != nullptr) {
        // The cast turns a count into text such as "2", so one string comparison serves both kinds
        // of expression. The buffer belongs to the caller, so it is copied into `text` before
        // being freed.
        xmlChar* s = xmlXPathCastToString(value);
        text = reinterpret_cast<const char*>(s);
        xmlFree(s);
        xmlXPathFreeObject(value);
    }
    // The context refers to the document, so it is released first.
    xmlXPathFreeContext(context);
    xmlFreeDoc(doc);
    return text;
}

// Applies the patch texts, in order, to the fixture chip.
std::string Patched(const std::vector<std::string>& yamls, korvane::test::TempDir& dir) {
    std::vector<SvdPatch> patches;
    for (std::size_t i = 0; i < yamls.size(); ++i) {
        // The index gives the names patch0.yaml, patch1.yaml and so on; the error tests expect
        // "patch0.yaml" in their messages.
        const fs::path file = dir.path() / ("patch" + std::to_string(i) + ".yaml");
        WriteFile(file, yamls[i]);
        patches.emplace_back(file.string());
    }
    // Apply takes pointers, and these are collected only once `patches` is complete: growing the
    // vector moves its elements, which would leave earlier pointers dangling.
    std::vector<const SvdPatch*> order;
    for (const auto& p : patches) order.push_back(&p);
    return SvdPatch::Apply(Fixture("chip.svd").string(), order);
}

// string() over a path that selects nothing yields an empty string, so a missing element and an
// empty one look alike. Rows that must prove an element is gone therefore use count() and expect
// "0".
struct Check {
    std::string xpath;
    std::string want;
};

// Each entry of `yamls` becomes a patch file of its own, applied in the order listed; `checks`
// look only at the result after the last one. `name` becomes part of the test name.
struct RuleCase {
    const char* name;
    std::vector<std::string> yamls;
    std::vector<Check> checks;
};

// CR and SR are built from P, so P has to stay above them: within one source file, such globals
// are initialised from top to bottom.
const std::string P = "//peripheral[name='TIM0']";
const std::string CR = P + "/registers/register[name='TIM_CR']";
const std::string SR = P + "/registers/register[name='TIM_SR']";

// The rows share one fixture chip but are applied to it separately, so none sees another's
// changes. Many added or modified numbers come out in decimal: size 0x200 reads back as 512,
// offset 0x2C as 44. Values handled by _derive, _array and _cluster are expected in hex instead,
// as with 0x1C, which becomes "0x1c". The comparison is textual, so a new row must use the form
// its rule writes, not merely an equal number.
const std::vector<RuleCase>& RuleCases() {
    // Some rows follow from arithmetic. The array of TIM_CCR? starts at 0x10 with step 0x4 and
    // indexes 1,2,3, so it stands for registers at 0x10, 0x14 and 0x18. Merging CMS_* gives offset
    // 2 and width 2 with the description of bit 0; splitting CKD gives CKD0 at bit 8 and CKD1 at
    // bit 9. A named value of -1 marks the default and leaves out the value element. Rebasing TIM1
    // on TIM0 moves the five registers to TIM1 and leaves TIM0 derived, still with its own
    // interrupt. The "?~" prefix lets a rule match nothing without an error.
    static const std::vector<RuleCase> cases = {
        {"DeviceModifyTextsAndCpu",
         {"_modify:\n  description: Patched chip\n  cpu:\n    nvicPrioBits: 4\n    "
          "fpuPresent: true\n    dspPresent: false\n"},
         {{"string(/device/description)", "Patched chip"},
          {"string(/device/cpu/nvicPrioBits)", "4"},
          {"string(/device/cpu/fpuPresent)", "true"},
          {"string(/device/cpu/dspPresent)", "false"}}},
        {"DeviceModifyPeripheralRenamesItsDerivations",
         {"_modify:\n  TIM0:\n    name: TIMA\n    description: Timer A\n"},
         {{"string(//peripheral[name='TIMA']/description)", "Timer A"},
          {"string(//peripheral[name='TIM1']/@derivedFrom)", "TIMA"}}},
        {"DeviceModifyPeripheralsByPattern",
         {"_modify:\n  _peripherals:\n    \"D*\":\n      groupName: DMAS\n      "
          "addressBlock:\n        size: 0x200\n"},
         {{"string(//peripheral[name='DMA']/groupName)", "DMAS"},
          {"string(//peripheral[name='DMA']/addressBlock/size)", "512"}}},
        {"DeviceAddPeripheral",
         {"_add:\n  NEW:\n    description: New one\n    baseAddress: 0x40004000\n    "
          "addressBlock: {offset: 0, size: 0x10, usage: registers}\n    registers:\n      R:\n "
          "       addressOffset: 4\n        description: A register\n        fields:\n         "
          " F: {bitOffset: 0, bitWidth: 2, description: A field}\n    interrupts:\n      "
          "NEW_IRQ: {value: 9}\n"},
         {{"string(//peripheral[name='NEW']/baseAddress)", "1073758208"},
          {"string(//peripheral[name='NEW']//register[name='R']/fields/field[name='F']/bitWidth)",
           "2"},
          {"string(//peripheral[name='NEW']/interrupt[name='NEW_IRQ']/value)", "9"}}},
        {"DeviceCopyReplacesAPeripheralKeepingItsAddress",
         {"_copy:\n  OLD:\n    from: DMA\n"},
         {{"string(//peripheral[name='OLD']/baseAddress)", "0x40003000"},
          {"count(//peripheral[name='OLD']//register[name='S0CR'])", "1"},
          {"count(//peripheral[name='OLD']//register[name='DR'])", "0"}}},
        {"DeviceDeleteByPattern",
         {"_delete:\n  - OL?\n"},
         {{"count(//peripheral[name='OLD'])", "0"}, {"count(//peripheral)", "3"}}},
        {"DeviceDeriveExistingAndNew",
         {"_derive:\n  OLD: DMA\n  DMA2:\n    _from: DMA\n    baseAddress: 0x40005000\n"},
         {{"string(//peripheral[name='OLD']/@derivedFrom)", "DMA"},
          {"count(//peripheral[name='OLD']/registers)", "0"},
          {"string(//peripheral[name='OLD']/baseAddress)", "0x40003000"},
          {"string(//peripheral[name='DMA2']/@derivedFrom)", "DMA"},
          {"string(//peripheral[name='DMA2']/baseAddress)", "0x40005000"}}},
        {"DeviceRebaseMovesTheRegisters",
         {"_rebase:\n  TIM1: TIM0\n"},
         {{"count(//peripheral[name='TIM1']/@derivedFrom)", "0"},
          {"count(//peripheral[name='TIM1']/registers/register)", "5"},
          {"string(//peripheral[name='TIM0']/@derivedFrom)", "TIM1"},
          {"count(//peripheral[name='TIM0']/registers)", "0"},
          {"string(//peripheral[name='TIM0']/interrupt/name)", "TIM0"}}},
        {"PeripheralModifyRegisterEmptyTextRemoves",
         {"TIM0:\n  _modify:\n    TIM_CR:\n      description: Control 1\n      displayName: "
          "\"\"\n"},
         {{"string(" + CR + "/description)", "Control 1"}, {"count(" + CR + "/displayName)", "0"}}},
        {"PeripheralModifyInterruptsAlsoOfADerivedOne",
         {"\"TIM*\":\n  _modify:\n    _interrupts:\n      \"TIM?\":\n        description: Timer "
          "interrupt\n"},
         {{"string(//peripheral[name='TIM0']/interrupt/description)", "Timer interrupt"},
          {"string(//peripheral[name='TIM1']/interrupt/description)", "Timer interrupt"}}},
        {"PeripheralAddRegisterAndInterrupt",
         {"TIM0:\n  _add:\n    TIM_ARR:\n      addressOffset: 0x2C\n      description: Auto "
          "reload\n      fields:\n        ARR: {bitOffset: 0, bitWidth: 16, description: "
          "Reload}\n    _interrupts:\n      TIM0_CC: {value: 3, description: Compare}\n"},
         {{"string(" + P + "/registers/register[name='TIM_ARR']/addressOffset)", "44"},
          {"string(" + P + "/registers/register[name='TIM_ARR']/fields/field/name)", "ARR"},
          {"string(" + P + "/interrupt[name='TIM0_CC']/value)", "3"}}},
        {"PeripheralDeleteRegistersAndInterrupts",
         {"TIM0:\n  _delete:\n    _registers: [TIM_SR]\n    _interrupts: [TIM0]\nDMA:\n  "
          "_delete: [\"S1*\"]\n"},
         {{"count(" + SR + ")", "0"},
          {"count(" + P + "/interrupt)", "0"},
          {"count(//peripheral[name='DMA']/registers/register)", "2"}}},
        {"PeripheralStripAndStripEnd",
         {"TIM0:\n  _strip: [TIM_]\nDMA:\n  _strip_end: [NDTR]\n"},
         {{"string(" + P + "/registers/register[1]/name)", "CR"},
          {"string(" + P + "/registers/register[1]/displayName)", "CR"},
          {"count(//peripheral[name='DMA']/registers/register[name='S0'])", "1"}}},
        {"PeripheralArrayCollectsEvenlySpacedRegisters",
         {"TIM0:\n  _array:\n    TIM_CCR?: {}\n"},
         {{"count(" + P + "/registers/register[starts-with(name, 'TIM_CCR')])", "1"},
          {"string(" + P + "/registers/register[name='TIM_CCR%s']/dim)", "3"},
          {"string(" + P + "/registers/register[name='TIM_CCR%s']/dimIncrement)", "0x4"},
          {"string(" + P + "/registers/register[name='TIM_CCR%s']/dimIndex)", "1,2,3"},
          {"string(" + P + "/registers/register[name='TIM_CCR%s']/addressOffset)", "0x10"}}},
        {"PeripheralClusterCollectsRegisterGroups",
         {"DMA:\n  _cluster:\n    S%s:\n      S?CR: {name: CR}\n      S?NDTR: {name: NDTR}\n"},
         {{"string(//peripheral[name='DMA']/registers/cluster/name)", "S%s"},
          {"string(//peripheral[name='DMA']/registers/cluster/dim)", "2"},
          {"string(//peripheral[name='DMA']/registers/cluster/dimIncrement)", "0x10"},
          {"string(//peripheral[name='DMA']/registers/cluster/dimIndex)", "0,1"},
          {"string(//peripheral[name='DMA']/registers/cluster/addressOffset)", "0x10"},
          {"string(//cluster/register[name='NDTR']/addressOffset)", "0x4"},
          {"count(//peripheral[name='DMA']/registers/register)", "0"}}},
        {"PeripheralDeriveAndCopyRegisters",
         {"TIM0:\n  _derive:\n    TIM_CCR4:\n      _from: TIM_CCR1\n      addressOffset: 0x1C\n  "
          "_copy:\n    TIM_CCR5:\n      _from: TIM_CCR1\n      addressOffset: 0x40\n"},
         {{"string(" + P + "/registers/register[name='TIM_CCR4']/@derivedFrom)", "TIM_CCR1"},
          {"string(" + P + "/registers/register[name='TIM_CCR4']/addressOffset)", "0x1c"},
          {"string(" + P + "/registers/register[name='TIM_CCR5']/addressOffset)", "64"},
          {"string(" + P + "/registers/register[name='TIM_CCR5']/fields/field/name)", "CCR"}}},
        {"RegisterModifyAddAndDeleteFields",
         {"TIM0:\n  TIM_CR:\n    _modify:\n      DIR:\n        name: DIRECTION\n    _add:\n    "
          "  OPM: {bitOffset: 4, bitWidth: 1, description: One pulse}\n    _delete: [CKD]\n"},
         {{"count(" + CR + "/fields/field[name='DIRECTION'])", "1"},
          {"string(" + CR + "/fields/field[name='OPM']/bitOffset)", "4"},
          {"count(" + CR + "/fields/field[name='CKD'])", "0"}}},
        {"RegisterMergeByPatternAndByList",
         {"TIM0:\n  TIM_CR:\n    _merge: [\"CMS_*\"]\n  TIM_SR:\n    _merge:\n      CCIF: "
          "[CC1IF, CC2IF]\n"},
         {{"string(" + CR + "/fields/field[name='CMS_']/bitOffset)", "2"},
          {"string(" + CR + "/fields/field[name='CMS_']/bitWidth)", "2"},
          {"string(" + CR + "/fields/field[name='CMS_']/description)", "Centre mode bit 0"},
          {"string(" + SR + "/fields/field[name='CCIF']/bitOffset)", "1"},
          {"string(" + SR + "/fields/field[name='CCIF']/bitWidth)", "2"}}},
        {"RegisterSplitIntoBits",
         {"TIM0:\n  TIM_CR:\n    _split: [CKD]\n"},
         {{"count(" + CR + "/fields/field[name='CKD'])", "0"},
          {"string(" + CR + "/fields/field[name='CKD0']/bitOffset)", "8"},
          {"string(" + CR + "/fields/field[name='CKD1']/bitOffset)", "9"}}},
        {"RegisterStripFieldNames",
         {"TIM0:\n  TIM_SR:\n    _strip_end: [IF]\n    _strip: [CC]\n"},
         {{"count(" + SR + "/fields/field[name='1'])", "1"},
          {"count(" + SR + "/fields/field[name='PSC'])", "1"}}},
        {"RegisterFieldArray",
         {"TIM0:\n  TIM_SR:\n    _array:\n      CC?IF: {}\n"},
         {{"string(" + SR + "/fields/field[name='CC%sIF']/dim)", "3"},
          {"string(" + SR + "/fields/field[name='CC%sIF']/dimIndex)", "1,2,3"},
          {"string(" + SR + "/fields/field[name='CC%sIF']/dimIncrement)", "0x1"}}},
        {"FieldNamedValuesWithDefault",
         {"TIM0:\n  TIM_CR:\n    DIR:\n      Up: [0, Counts up]\n      Down: [1, Counts down]\n  "
          "  CKD:\n      Div1: [0, No division]\n      Other: [-1, Reserved]\n"},
         {{"string(" + CR + "/fields/field[name='DIR']/enumeratedValues/name)", "DIR"},
          {"string(" + CR + "/fields/field[name='DIR']/enumeratedValues/usage)", "read-write"},
          {"string(" + CR + "//enumeratedValue[name='Down']/value)", "1"},
          {"string(" + CR + "//enumeratedValue[name='Down']/description)", "Counts down"},
          {"string(" + CR + "//enumeratedValue[name='Other']/isDefault)", "true"},
          {"count(" + CR + "//enumeratedValue[name='Other']/value)", "0"}}},
        {"FieldNamedValuesForReadAndWriteWithActions",
         {"TIM0:\n  TIM_SR:\n    CC1IF:\n      _read:\n        Idle: [0, No match]\n      "
          "_W1C:\n        Clear: [1, Clears the flag]\n    CC2IF:\n      _RC: {}\n"},
         {{"string(" + SR + "/fields/field[name='CC1IF']/enumeratedValues[usage='read']/name)",
           "CC1IFR"},
          {"string(" + SR + "/fields/field[name='CC1IF']/enumeratedValues[usage='write']/name)",
           "CC1IFW"},
          {"string(" + SR + "/fields/field[name='CC1IF']/modifiedWriteValues)", "oneToClear"},
          {"string(" + SR + "/fields/field[name='CC2IF']/readAction)", "clear"}}},
        {"FieldNamedValuesSharedByMatchedFields",
         {"TIM0:\n  TIM_SR:\n    \"CC?IF\":\n      NoMatch: [0, No match]\n      Match: [1, "
          "Matched]\n"},
         {{"string(" + SR + "/fields/field[name='CC1IF']/enumeratedValues/name)", "CC1IF"},
          {"count(" + SR + "/fields/field[name='CC3IF']/enumeratedValues/enumeratedValue)", "2"},
          {"count(" + SR + "//enumeratedValues[@derivedFrom])", "0"}}},
        {"FieldReplaceEnumInALaterPatch",
         {"TIM0:\n  TIM_CR:\n    DIR:\n      Up: [0, Counts up]\n",
          "TIM0:\n  TIM_CR:\n    DIR:\n      _replace_enum:\n        Upward: [0, Counts up]\n"},
         {{"count(" + CR + "/fields/field[name='DIR']/enumeratedValues)", "1"},
          {"string(" + CR + "//enumeratedValue/name)", "Upward"}}},
        {"FieldDerivedFromNamedValues",
         {"TIM0:\n  TIM_SR:\n    CC1IF:\n      _name: FLAG\n      No: [0, Clear]\n      Yes: [1, "
          "Set]\n    CC2IF:\n      _derivedFrom: FLAG\n"},
         {{"string(" + SR + "/fields/field[name='CC1IF']/enumeratedValues/name)", "FLAG"},
          {"count(" + SR + "/fields/field[name='CC2IF']/enumeratedValues/enumeratedValue)", "2"}}},
        {"FieldWriteConstraints",
         {"TIM0:\n  TIM_SR:\n    PSC: [0, 9]\n  TIM_CR:\n    _modify:\n      CKD:\n        "
          "_write_constraint: [1, 2]\n      DIR:\n        _write_constraint: enum\n"},
         {{"string(" + SR + "/fields/field[name='PSC']/writeConstraint/range/maximum)", "9"},
          {"string(" + CR + "/fields/field[name='CKD']/writeConstraint/range/minimum)", "1"},
          {"string(" + CR + "/fields/field[name='DIR']/writeConstraint/useEnumeratedValues)",
           "true"}}},
        {"ClearRemovesNamedValuesOfFieldsAndPeripherals",
         {"TIM0:\n  TIM_CR:\n    DIR:\n      Up: [0, Counts up]\n    CEN:\n      Off: [0, "
          "Stopped]\n  TIM_SR:\n    PSC: [0, 9]\n",
          "TIM0:\n  TIM_CR:\n    _clear: [DIR]\n", "_clear_fields: [\"TIM?\"]\n"},
         {{"count(" + P + "//enumeratedValues)", "0"}, {"count(" + P + "//writeConstraint)", "0"}}},
        {"PeripheralAddsClustersAndChangesTheirRegisters",
         {"DMA:\n  _add:\n    _clusters:\n      CH:\n        addressOffset: 0x80\n        "
          "description: Channel\n        CCR: {addressOffset: 0, description: Control}\n  "
          "_clusters:\n    CH:\n      _modify:\n        CCR: {description: Channel control}\n  "
          "    _add:\n        CNDTR: {addressOffset: 4, description: Count}\n"},
         {{"string(//cluster[name='CH']/addressOffset)", "128"},
          {"string(//cluster[name='CH']/description)", "Channel"},
          {"string(//cluster[name='CH']/register[name='CCR']/description)", "Channel control"},
          {"string(//cluster[name='CH']/register[name='CNDTR']/addressOffset)", "4"}}},
        {"NamePatternsBracesCommasAndOptionalRules",
         {"\"{TIM0,DMA}\":\n  _modify:\n    \"TIM_CR,S0CR\":\n      description: Picked\n"
          "\"?~NOPE\":\n  _modify: {}\nTIM0:\n  \"?~NONE\":\n    _delete: [X]\n"},
         {{"string(" + CR + "/description)", "Picked"},
          {"string(//register[name='S0CR']/description)", "Picked"}}},
    };
    return cases;
}

// GoogleTest finds this overload through the namespace of RuleCase, so it must stay in the same
// one. It makes a failing case print its name in place of the raw bytes of the struct.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

// The empty fixture only ties the parameter type to the TEST_P body and to the instantiation
// below.
class PatchRules : public testing::TestWithParam<RuleCase> {};

TEST_P(PatchRules, ChangeWhatTheyName) {
    korvane::test::TempDir dir;
    const std::string svd = Patched(GetParam().yamls, dir);
    // A mismatch does not end the loop, so one run shows which parts of a rule's effect are wrong.
    for (const Check& check : GetParam().checks) {
        EXPECT_EQ(XPathValue(svd, check.xpath), check.want) << check.xpath;
    }
}

// The case name becomes the test's suffix. GoogleTest accepts only letters, digits and underscores
// there and requires the names to be unique, so a new row must follow both rules.
INSTANTIATE_TEST_SUITE_P(Each, PatchRules, testing::ValuesIn(RuleCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The include chain is device.yaml, then sub/common.yaml, then sub/more/deeper.yaml. The last is
// named as "more/deeper.yaml", which resolves only if the path is taken from the directory of
// common.yaml and not from that of the first file.
TEST(PatchIncludes, MergeRelativeToTheIncludingFileWithTheIncluderFirst) {
    korvane::test::TempDir dir;
    fs::create_directories(dir.path() / "sub/more");
    WriteFile(dir.path() / "sub/common.yaml",
              "_include: [more/deeper.yaml]\nTIM0:\n  _modify:\n    TIM_CR:\n      "
              "description: From the include\n      displayName: Included\n");
    WriteFile(dir.path() / "sub/more/deeper.yaml", "_delete: [OLD]\n");
    // This file is included from inside the TIM0 map, so its top-level key is a register and not a
    // peripheral.
    WriteFile(dir.path() / "sub/timer.yaml", "TIM_SR:\n  _delete: [PSC]\n");
    WriteFile(dir.path() / "device.yaml",
              "_svd: " + Fixture("chip.svd").string() +
                  "\n_include: [sub/common.yaml]\nTIM0:\n  _include: [sub/timer.yaml]\n  "
                  "_modify:\n    TIM_CR:\n      description: From the device\n");
    const SvdPatch patch((dir.path() / "device.yaml").string());
    // The path is expected in normalised form. This is an ASSERT because the next statement
    // dereferences svdFile().
    ASSERT_EQ(patch.svdFile(), Fixture("chip.svd").lexically_normal().string());
    const std::string svd = SvdPatch::Apply(*patch.svdFile(), {&patch});
    // Both files set the description, and the including file wins. The display name is set only in
    // the include and survives, so the two maps are merged key by key and not replaced as a whole.
    EXPECT_EQ(XPathValue(svd, "string(" + CR + "/description)"), "From the device");
    EXPECT_EQ(XPathValue(svd, "string(" + CR + "/displayName)"), "Included");
    EXPECT_EQ(XPathValue(svd, "count(//peripheral[name='OLD'])"), "0");
    EXPECT_EQ(XPathValue(svd, "count(" + SR + "/fields/field[name='PSC'])"), "0");
}

// The patched chip stays in the fixture directory while other.svd is copied next to the patch, so
// the copy succeeds here through the patch's own directory. The part after the colon names the
// peripheral to take; its interrupt and registers come along with it.
TEST(PatchCopy, TakesAPeripheralFromAnotherSvdFileRelativeToThePatch) {
    korvane::test::TempDir dir;
    fs::copy_file(Fixture("other.svd"), dir.path() / "other.svd");
    WriteFile(dir.path() / "copy.yaml", "_copy:\n  ADC:\n    from: other.svd:ADC\n");
    const SvdPatch patch((dir.path() / "copy.yaml").string());
    const std::string svd = SvdPatch::Apply(Fixture("chip.svd").string(), {&patch});
    EXPECT_EQ(XPathValue(svd, "string(//peripheral[name='ADC']/baseAddress)"), "0x50000000");
    EXPECT_EQ(XPathValue(svd, "string(//peripheral[name='ADC']/interrupt/value)"), "7");
    EXPECT_EQ(XPathValue(svd, "string(//peripheral[name='ADC']//register/name)"), "DR");
}

// The description holds the UTF-8 bytes of U+00FC and U+00DF, expected back as the decimal
// references 252 and 223. The final letter e is written as \x65 because a hex escape takes in any
// hex digits after it, so a plain "e" would become part of \x9F. The search for comments starts at
// the root element, so one before it is allowed.
TEST(PatchOutput, IsAsciiInSchemaOrderWithFourBlankIndents) {
    korvane::test::TempDir dir;
    // The added field's keys come in an order the schema does not allow.
    const std::string svd = Patched(
        {"_modify:\n  description: \"Gr\xC3\xBC\xC3\x9F\x65\"\nTIM0:\n  TIM_CR:\n    _add:\n      "
         "OPM: {bitWidth: 1, bitOffset: 4, description: One}\n"},
        dir);
    EXPECT_EQ(svd.find_first_of("\t\r"), std::string::npos);
    // The loop variable is unsigned because a plain char may be signed; bytes from 0x80 up would
    // then be negative and pass the comparison.
    for (unsigned char c : svd) ASSERT_LT(c, 0x80);
    EXPECT_NE(svd.find("<description>Gr&#252;&#223;e</description>"), std::string::npos);
    EXPECT_NE(svd.find("\n    <name>CHIP</name>\n"), std::string::npos);
    // The field's children sit seven levels below the root, so they are indented by 7 * 4 = 28
    // blanks. The patch gives bitWidth first, yet the output has description, bitOffset, bitWidth.
    EXPECT_NE(svd.find("<name>OPM</name>\n"
                       "                            <description>One</description>\n"
                       "                            <bitOffset>4</bitOffset>\n"
                       "                            <bitWidth>1</bitWidth>"),
              std::string::npos);
    // Comments between elements cannot keep their place when the children are sorted.
    EXPECT_EQ(svd.find("<!--", svd.find("<device")), std::string::npos);
}

// `message` needs to be only the beginning of the text, so a row can stop before a part it does
// not want to pin down, as the one for a missing include does.
struct ErrorCase {
    const char* name;
    std::string yaml;
    std::string message;  // after "<dir>/patch0.yaml:"
};

const std::vector<ErrorCase>& ErrorCases() {
    static const std::vector<ErrorCase> cases = {
        {"MissingPeripheral", "TIM0:\n  _strip: [X]\nNOPE:\n  _modify: {}\n",
         "3: rule 'NOPE': no peripheral matches 'NOPE'"},
        {"MissingRegister", "TIM0:\n  TIM_CR:\n    _delete: [DIR]\n  TIM_XX:\n    _delete: [A]\n",
         "4: rule 'TIM0/TIM_XX': no register matches 'TIM_XX' in peripheral 'TIM0'"},
        {"MissingFieldForNamedValues", "TIM0:\n  TIM_CR:\n    NOPE:\n      A: [0, a]\n",
         "3: rule 'TIM0/TIM_CR/NOPE': no field matches 'NOPE' in register 'TIM0:TIM_CR'"},
        {"MissingFieldForRange", "TIM0:\n  TIM_CR:\n    NOPE: [0, 1]\n",
         "3: rule 'TIM0/TIM_CR/NOPE': no field matches 'NOPE' in register 'TIM0:TIM_CR'"},
        {"AddedRegisterExists", "TIM0:\n  _add:\n    TIM_CR:\n      addressOffset: 0x30\n",
         "3: rule 'TIM0/_add/TIM_CR': 'TIM0' already has a register 'TIM_CR'"},
        {"AddedPeripheralExists", "_add:\n  DMA:\n    baseAddress: 0\n",
         "2: rule '_add/DMA': the device already has a peripheral 'DMA'"},
        {"ArrayOfUnevenRegisters", "DMA:\n  _array:\n    S*: {}\n",
         "3: rule 'DMA/_array/S*': the registers cannot be collected into an array in peripheral "
         "'DMA': their addresses are not evenly spaced or their fields differ"},
        {"ArrayOfNothing", "DMA:\n  _array:\n    X*: {}\n",
         "3: rule 'DMA/_array/X*': no register matches 'X*' in peripheral 'DMA'"},
        {"RebaseFromUnknown", "_rebase:\n  TIM1: NOPE\n",
         "2: rule '_rebase/TIM1': no peripheral 'NOPE' to rebase from"},
        {"DeriveFromUnknown", "_derive:\n  OLD: NOPE\n",
         "2: rule '_derive/OLD': no peripheral 'NOPE' to derive from"},
        {"MergeOfNothing", "TIM0:\n  TIM_CR:\n    _merge: [\"X*\"]\n",
         "3: rule 'TIM0/TIM_CR/_merge': no field to merge in register 'TIM_CR'"},
        {"NamedValuesTwice", "TIM0:\n  TIM_CR:\n    DIR:\n      A: [0, a]\n      B: [0, b]\n",
         "3: rule 'TIM0/TIM_CR/DIR': named values 'DIR': two names have the same value"},
        {"NamedValueWithoutDescription", "TIM0:\n  TIM_CR:\n    DIR:\n      A: [0, \"\"]\n",
         "4: rule 'TIM0/TIM_CR/DIR/A': named value 'A' has an empty description"},
        {"NamedValuesAlreadyThere",
         "TIM0:\n  TIM_CR:\n    DIR:\n      A: [0, a]\n  TIM_CR,TIM_SR:\n    DIR:\n      B: [1, "
         "b]\n",
         "6: rule 'TIM0/TIM_CR,TIM_SR/DIR': TIM0: field 'DIR' already has named values for "
         "read-write (use _replace_enum to replace them)"},
        {"KeyGivenTwice", "TIM0:\n  _strip: [A]\n  _strip: [B]\n",
         "3: the key '_strip' is given twice in one map"},
        {"NotYaml", "TIM0:\n  _strip: [A\n",
         "3: the patch file is not valid YAML: end of sequence flow not found"},
        {"MissingInclude", "TIM0:\n  _strip: [A]\n_include:\n  - nope.yaml\n",
         "4: rule '_include': "},
    };
    return cases;
}

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

// The plain tests below can use the same suite name, because the parameterised cases run under the
// prefix given at instantiation, as Each/PatchErrors.
class PatchErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(PatchErrors, NameTheFileTheLineTheRuleAndWhatIsMissing) {
    korvane::test::TempDir dir;
    const std::string file = (dir.path() / "patch0.yaml").string();
    // Patched both loads and applies, so one path covers errors in the YAML itself and errors
    // found only when a rule meets the chip.
    const std::string message =
        korvane::test::ThrownMessage<SvdPatchException>([&] { Patched({GetParam().yaml}, dir); });
    // rfind with position 0 can match only at the very start, which makes this a "starts with"
    // test that does not search the rest of the message.
    EXPECT_EQ(message.rfind(file + ":" + GetParam().message, 0), 0u) << message;
}

INSTANTIATE_TEST_SUITE_P(Each, PatchErrors, testing::ValuesIn(ErrorCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PatchErrors, AliasesThatStandForAHugeTreeAreRefusedNotExpanded) {
    korvane::test::TempDir dir;
    // Ten times ten, eight levels deep: 10^9 nodes from a few hundred bytes.
    std::string yaml = "a: &a [x, x, x, x, x, x, x, x, x, x]\n";
    // `previous` names the anchor that the next level repeats. The first pass adds "l1: &l1 [*a,
    // *a, ...]" with ten aliases, standing for 10 * 10 = 100 scalars; by l8 it is 10 * 10^8 =
    // 10^9.
    std::string previous = "a";
    for (int level = 1; level <= 8; ++level) {
        const std::string name = "l" + std::to_string(level);
        yaml += name + ": &" + name + " [";
        for (int i = 0; i < 10; ++i) yaml += (i == 0 ? "*" : ", *") + previous;
        yaml += "]\n";
        previous = name;
    }
    const std::string message =
        korvane::test::ThrownMessage<SvdPatchException>([&] { Patched({yaml}, dir); });
    // Only the file name and the reason are checked; the line at which the limit of 1000000 is
    // passed is left open.
    EXPECT_NE(message.find("patch0.yaml:"), std::string::npos) << message;
    EXPECT_NE(message.find(": the patch file stands for more than 1000000 nodes (through its "
                           "aliases)"),
              std::string::npos)
        << message;
}

TEST(PatchErrors, AnIncludeCycleIsAnErrorNotAHang) {
    korvane::test::TempDir dir;
    WriteFile(dir.path() / "a.yaml", "_include: [b.yaml]\n");
    WriteFile(dir.path() / "b.yaml", "TIM0: {}\n_include:\n  - a.yaml\n");
    const std::string message = korvane::test::ThrownMessage<SvdPatchException>(
        [&] { SvdPatch((dir.path() / "a.yaml").string()); });
    EXPECT_EQ(message, (dir.path() / "b.yaml").string() + ":3: rule '_include': '" +
                           (dir.path() / "a.yaml").string() +
                           "' includes itself through the files it includes");
}

// Opening a FIFO for reading normally blocks until a writer appears, and there is none here. If
// the check on the file type were lost or came after such an open, this test would hang instead of
// failing.
TEST(PatchErrors, NamedFilesMustBeRegularFiles) {
    korvane::test::TempDir dir;
    const fs::path fifo = dir.path() / "fifo.yaml";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_THROW_MSG(SvdPatch(fifo.string()), SvdPatchException,
                     fifo.string() + ": the patch file is not a regular file");
    // For an included file, the message begins with the place of the include and then carries the
    // inner error, so both files are named.
    WriteFile(dir.path() / "inc.yaml", "_include: [fifo.yaml]\n");
    EXPECT_THROW_MSG(SvdPatch((dir.path() / "inc.yaml").string()), SvdPatchException,
                     (dir.path() / "inc.yaml").string() + ":1: rule '_include': " + fifo.string() +
                         ": the patch file is not a regular file");
    const fs::path svdFifo = dir.path() / "chip.svd";
    ASSERT_EQ(mkfifo(svdFifo.c_str(), 0600), 0);
    WriteFile(dir.path() / "p.yaml", "TIM0: {}\n");
    // The patch itself is valid and is built outside the macro, so the exception expected below
    // can come only from Apply reading the SVD file.
    const SvdPatch patch((dir.path() / "p.yaml").string());
    EXPECT_THROW_MSG(SvdPatch::Apply(svdFifo.string(), {&patch}), SvdPatchException,
                     "Could not read file '" + svdFifo.string() + "': it is not a regular file.");
}

}  // namespace
}  // namespace tessaly
