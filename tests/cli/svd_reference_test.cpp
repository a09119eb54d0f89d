// The independent SVD reader of the test support: each tiny file lists the registers and
// fields that a debugger must show for it.

#include "support/svd_reference.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using korvane::test::ReadSvdReferenceText;
using korvane::test::ReferenceRegister;

// «CLUSTER/NAME@0x40/32/read-only: A[3:0] B[4:4]»
std::string Render(const ReferenceRegister& r) {
    std::ostringstream text;
    // The "0x" is a literal, so std::uppercase changes only the digits, as in 0x122C. std::dec
    // must come before the size, or 32 bits would be printed as 20. Without clusters there is no
    // leading slash, and an empty access becomes "-", so that "inherited nothing" is visible in an
    // expected line.
    text << (r.clusters.empty() ? "" : r.clusters + "/") << r.name << "@0x" << std::uppercase
         << std::hex << r.address << std::dec << "/" << r.sizeBits << "/"
         << (r.access.empty() ? "-" : r.access) << ":";
    // The high bit comes first, as in an SVD bitRange. Each field brings its own leading blank, so
    // a register without fields ends at the colon.
    for (const auto& f : r.fields) text << " " << f.name << "[" << f.msb << ":" << f.lsb << "]";
    return text.str();
}

// Wraps the fragments in a minimal device and gives one rendered line per register, in the order
// the reader lists them. The device elements go in front of the peripherals, where a size or
// access acts as the default for everything below.
std::vector<std::string> Read(const std::string& peripherals, const std::string& device = "") {
    const std::string text =
        "<?xml version=\"1.0\"?>\n<device schemaVersion=\"1.3\"><name>D</name>" + device +
        "<peripherals>" + peripherals + "</peripherals></device>";
    std::vector<std::string> lines;
    // Takes only the registers and drops the reader's list of problems, so a test about problems
    // must call ReadSvdReferenceText itself.
    for (const ReferenceRegister& r : ReadSvdReferenceText(text).registers) {
        lines.push_back(Render(r));
    }
    return lines;
}

// One run of the reader: two XML fragments go in, and the rendered lines must come out.
struct ReaderCase {
    // Becomes the test's name through the generator at the end of the table, so it must be unique
    // and made of letters and digits.
    std::string name;
    std::string device;       // elements of the device before its peripherals
    std::string peripherals;  // the peripherals element's content
    // Compared as a whole, so order counts, and a register too many fails the case just as a
    // missing one does.
    std::vector<std::string> expected;
};

// Prints the short name alone; the XML fragments would swamp a failure message.
void PrintTo(const ReaderCase& c, std::ostream* out) { *out << c.name; }

// korvane::test has a type of the same name, the reader's result. This file does not import it
// with a using declaration, which would clash with this class.
class SvdReference : public testing::TestWithParam<ReaderCase> {};

TEST_P(SvdReference, ListsWhatTheDebuggerMustShow) {
    EXPECT_EQ(Read(GetParam().peripherals, GetParam().device), GetParam().expected);
}

// Stands at offset 0 and gives neither size nor access, so both show what it inherits: 32 bits
// under a device size of 32, but 16 in PeripheralDerivation, where the peripheral says 16. Being a
// plain pointer, it can be joined to a literal only when one side is a std::string, which is why
// the cases using it begin with one.
const char* const kCtrl =
    "<register><name>CTRL</name><addressOffset>0</addressOffset><fields>"
    "<field><name>EN</name><bitOffset>0</bitOffset><bitWidth>1</bitWidth></field>"
    "</fields></register>";

// Addresses add up along the path. In NestedClusterArrays, CHB/S1/DEEP/D1 is 0x1000 + 0x200 +
// 0x100 + 0x20 + 0x10 + 0x8 + 0x4 = 0x133C. The nearest size or access wins: in Inheritance,
// register A takes 16 bits from the device but write-only from its peripheral, while C/R takes 32
// bits from its cluster. A derived element keeps the fields or registers of its source and adds
// its own, so OWN has both EN and X. In NumberForms, "#100" is binary, 4, and "1k" is 1024, which
// gives 0x4400.
INSTANTIATE_TEST_SUITE_P(
    Cases, SvdReference,
    testing::Values(
        ReaderCase{
            "Inheritance",
            "<size>16</size><access>read-only</access>",
            "<peripheral><name>P</name><baseAddress>0x1000</baseAddress>"
            "<access>write-only</access><registers>"
            "<register><name>A</name><addressOffset>0x4</addressOffset></register>"
            "<register><name>B</name><addressOffset>0x8</addressOffset><size>8</size>"
            "<access>read-write</access></register>"
            "<cluster><name>C</name><addressOffset>0x10</addressOffset><size>32</size>"
            "<register><name>R</name><addressOffset>0x2</addressOffset></register>"
            "</cluster></registers></peripheral>",
            {"A@0x1004/16/write-only:", "B@0x1008/8/read-write:", "C/R@0x1012/32/write-only:"}},
        ReaderCase{"NoSizeAnywhereIs32Bits",
                   "",
                   "<peripheral><name>P</name><baseAddress>0</baseAddress><registers>"
                   "<register><name>A</name><addressOffset>0</addressOffset></register>"
                   "</registers></peripheral>",
                   {"A@0x0/32/-:"}},
        ReaderCase{"RegisterArrays",
                   "<size>32</size>",
                   "<peripheral><name>P</name><baseAddress>0x100</baseAddress><registers>"
                   "<register><dim>2</dim><dimIncrement>4</dimIncrement><name>R%s</name>"
                   "<addressOffset>0</addressOffset></register>"
                   "<register><dim>2</dim><dimIncrement>4</dimIncrement><dimIndex>A, B</dimIndex>"
                   "<name>L_%s_X</name><addressOffset>0x10</addressOffset></register>"
                   "<register><dim>2</dim><dimIncrement>8</dimIncrement><dimIndex>3-4</dimIndex>"
                   "<name>N%s</name><addressOffset>0x20</addressOffset></register>"
                   "<register><dim>3</dim><dimIncrement>4</dimIncrement><dimIndex>X-Z</dimIndex>"
                   "<name>Q%s</name><addressOffset>0x40</addressOffset></register>"
                   "<register><dim>2</dim><dimIncrement>4</dimIncrement><name>ARR[%s]</name>"
                   "<addressOffset>0x50</addressOffset></register>"
                   "</registers></peripheral>",
                   {"R0@0x100/32/-:", "R1@0x104/32/-:", "L_A_X@0x110/32/-:", "L_B_X@0x114/32/-:",
                    "N3@0x120/32/-:", "N4@0x128/32/-:", "QX@0x140/32/-:", "QY@0x144/32/-:",
                    "QZ@0x148/32/-:", "ARR[0]@0x150/32/-:", "ARR[1]@0x154/32/-:"}},
        ReaderCase{"DisplayName",
                   "<size>32</size>",
                   "<peripheral><name>P</name><baseAddress>0</baseAddress><registers>"
                   "<register><name>A</name><displayName>A_SHOWN</displayName>"
                   "<addressOffset>0</addressOffset></register>"
                   "<register><dim>2</dim><dimIncrement>4</dimIncrement><name>B%s</name>"
                   "<displayName>Shown%s</displayName><addressOffset>4</addressOffset></register>"
                   "</registers></peripheral>",
                   {"A_SHOWN@0x0/32/-:", "Shown0@0x4/32/-:", "Shown1@0x8/32/-:"}},
        ReaderCase{
            "NestedClusterArrays",
            "<size>32</size>",
            "<peripheral><name>P</name><baseAddress>0x1000</baseAddress><registers>"
            "<cluster><dim>2</dim><dimIncrement>0x100</dimIncrement><dimIndex>A,B</dimIndex>"
            "<name>CH%s</name><addressOffset>0x200</addressOffset>"
            "<register><name>CR</name><addressOffset>0x4</addressOffset></register>"
            "<cluster><dim>2</dim><dimIncrement>0x10</dimIncrement><name>S%s</name>"
            "<addressOffset>0x20</addressOffset>"
            "<cluster><name>DEEP</name><addressOffset>0x8</addressOffset>"
            "<register><dim>2</dim><dimIncrement>4</dimIncrement><name>D%s</name>"
            "<addressOffset>0</addressOffset></register></cluster>"
            "</cluster></cluster></registers></peripheral>",
            {"CHA/CR@0x1204/32/-:", "CHA/S0/DEEP/D0@0x1228/32/-:", "CHA/S0/DEEP/D1@0x122C/32/-:",
             "CHA/S1/DEEP/D0@0x1238/32/-:", "CHA/S1/DEEP/D1@0x123C/32/-:", "CHB/CR@0x1304/32/-:",
             "CHB/S0/DEEP/D0@0x1328/32/-:", "CHB/S0/DEEP/D1@0x132C/32/-:",
             "CHB/S1/DEEP/D0@0x1338/32/-:", "CHB/S1/DEEP/D1@0x133C/32/-:"}},
        ReaderCase{"FieldPositions",
                   "<size>32</size>",
                   "<peripheral><name>P</name><baseAddress>0</baseAddress><registers>"
                   "<register><name>R</name><addressOffset>0</addressOffset><fields>"
                   "<field><name>RANGE</name><bitRange>[7:4]</bitRange></field>"
                   "<field><name>LM</name><lsb>8</lsb><msb>9</msb></field>"
                   "<field><name>OW</name><bitOffset>10</bitOffset><bitWidth>3</bitWidth></field>"
                   "<field><name>ONE</name><bitOffset>13</bitOffset></field>"
                   "<field><dim>2</dim><dimIncrement>2</dimIncrement><dimIndex>A,B</dimIndex>"
                   "<name>E%s</name><bitOffset>16</bitOffset><bitWidth>2</bitWidth></field>"
                   "</fields></register></registers></peripheral>",
                   {"R@0x0/32/-: RANGE[7:4] LM[9:8] OW[12:10] ONE[13:13] EA[17:16] EB[19:18]"}},
        ReaderCase{
            "RegisterDerivation",
            "<size>32</size>",
            std::string("<peripheral><name>P</name><baseAddress>0</baseAddress><registers>") +
                kCtrl +
                "<register derivedFrom=\"CTRL\"><name>COPY</name><addressOffset>4"
                "</addressOffset><size>16</size></register>"
                "<register derivedFrom=\"CTRL\"><name>OWN</name><addressOffset>8"
                "</addressOffset><fields><field><name>X</name><bitOffset>3</bitOffset>"
                "<bitWidth>1</bitWidth></field></fields></register>"
                "<register derivedFrom=\"CTRL\"><dim>2</dim><dimIncrement>4</dimIncrement>"
                "<name>ARR%s</name><addressOffset>0x10</addressOffset></register>"
                "</registers></peripheral>",
            {"CTRL@0x0/32/-: EN[0:0]", "COPY@0x4/16/-: EN[0:0]", "OWN@0x8/32/-: EN[0:0] X[3:3]",
             "ARR0@0x10/32/-: EN[0:0]", "ARR1@0x14/32/-: EN[0:0]"}},
        ReaderCase{"DerivedAccessAndArrayElements",
                   "<size>32</size>",
                   "<peripheral><name>P</name><baseAddress>0</baseAddress><registers>"
                   "<register><dim>2</dim><dimIncrement>4</dimIncrement><name>CH%s</name>"
                   "<addressOffset>0</addressOffset><access>read-only</access><fields>"
                   "<field><name>V</name><bitRange>[3:0]</bitRange></field></fields></register>"
                   "<register derivedFrom=\"CH1\"><name>LAST</name><addressOffset>8"
                   "</addressOffset></register>"
                   "</registers></peripheral>",
                   {"CH0@0x0/32/read-only: V[3:0]", "CH1@0x4/32/read-only: V[3:0]",
                    "LAST@0x8/32/read-only: V[3:0]"}},
        ReaderCase{"DottedPaths",
                   "<size>32</size>",
                   std::string("<peripheral><name>A</name><baseAddress>0x100</baseAddress>"
                               "<registers><cluster><name>CL</name><addressOffset>0"
                               "</addressOffset>") +
                       kCtrl +
                       "</cluster></registers></peripheral>"
                       "<peripheral><name>B</name><baseAddress>0x200</baseAddress><registers>"
                       "<register derivedFrom=\"A.CL.CTRL\"><name>R</name><addressOffset>0"
                       "</addressOffset><fields><field derivedFrom=\"A.CL.CTRL.EN\"><name>F"
                       "</name></field></fields></register>"
                       "</registers></peripheral>",
                   {"CL/CTRL@0x100/32/-: EN[0:0]", "R@0x200/32/-: EN[0:0] F[0:0]"}},
        ReaderCase{"FieldDerivation",
                   "<size>32</size>",
                   "<peripheral><name>P</name><baseAddress>0</baseAddress><registers>"
                   "<register><name>R</name><addressOffset>0</addressOffset><fields>"
                   "<field><name>BASE</name><bitRange>[5:4]</bitRange></field>"
                   "<field derivedFrom=\"BASE\"><name>SAME</name></field>"
                   "<field derivedFrom=\"BASE\"><name>MOVED</name><bitOffset>8</bitOffset>"
                   "<bitWidth>2</bitWidth></field>"
                   "</fields></register></registers></peripheral>",
                   {"R@0x0/32/-: BASE[5:4] SAME[5:4] MOVED[9:8]"}},
        ReaderCase{"PeripheralDerivation",
                   "<size>32</size>",
                   std::string("<peripheral><name>P</name><baseAddress>0x100</baseAddress>"
                               "<size>16</size><registers>") +
                       kCtrl +
                       "</registers></peripheral>"
                       "<peripheral derivedFrom=\"P\"><name>Q</name><baseAddress>0x200"
                       "</baseAddress></peripheral>"
                       "<peripheral derivedFrom=\"P\"><name>OWN</name><baseAddress>0x300"
                       "</baseAddress><registers><register><name>X</name><addressOffset>4"
                       "</addressOffset></register></registers></peripheral>",
                   {"CTRL@0x100/16/-: EN[0:0]", "CTRL@0x200/16/-: EN[0:0]",
                    "CTRL@0x300/16/-: EN[0:0]", "X@0x304/16/-:"}},
        ReaderCase{"PeripheralArray",
                   "<size>32</size>",
                   std::string("<peripheral><dim>2</dim><dimIncrement>0x400</dimIncrement>"
                               "<name>TIM[%s]</name><baseAddress>0x4000</baseAddress>"
                               "<registers>") +
                       kCtrl +
                       "</registers></peripheral>"
                       "<peripheral derivedFrom=\"TIM[1]\"><name>T9</name><baseAddress>0x9000"
                       "</baseAddress></peripheral>",
                   {"CTRL@0x4000/32/-: EN[0:0]", "CTRL@0x4400/32/-: EN[0:0]",
                    "CTRL@0x9000/32/-: EN[0:0]"}},
        ReaderCase{"RepeatedBlocksJoin",
                   "<size>32</size>",
                   "<peripheral><name>P</name><baseAddress>0</baseAddress>"
                   "<registers><register><name>A</name><addressOffset>0</addressOffset><fields>"
                   "<field><name>F</name><bitOffset>0</bitOffset></field></fields><fields>"
                   "<field><name>G</name><bitOffset>1</bitOffset></field></fields>"
                   "</register></registers>"
                   "<registers><register><name>B</name><addressOffset>4</addressOffset>"
                   "</register></registers></peripheral>",
                   {"A@0x0/32/-: F[0:0] G[1:1]", "B@0x4/32/-:"}},
        ReaderCase{"NumberForms",
                   "<size>0X20</size>",
                   "<peripheral><name>P</name><baseAddress>0X4000</baseAddress><registers>"
                   "<register><name>A</name><addressOffset>+0x10</addressOffset></register>"
                   "<register><name>B</name><addressOffset>#100</addressOffset></register>"
                   "<register><name>C</name><addressOffset>1k</addressOffset></register>"
                   "</registers></peripheral>",
                   {"A@0x4010/32/-:", "B@0x4004/32/-:", "C@0x4400/32/-:"}}),
    [](const testing::TestParamInfo<ReaderCase>& info) { return info.param.name; });

// A derivedFrom that names nothing must not lose the register or stop the reader: the register
// stays with what it says itself, and the name that was not found is reported.
TEST(SvdReferenceProblems, UnresolvedReferenceKeepsOwnContentAndIsNamed) {
    // Calls the reader directly, because Read() would drop the problems. NOPE occurs nowhere else
    // in the device, so the reference has no possible target.
    const auto reference = ReadSvdReferenceText(
        "<device><name>D</name><size>32</size><peripherals><peripheral><name>P</name>"
        "<baseAddress>0</baseAddress><registers><register derivedFrom=\"NOPE\"><name>R</name>"
        "<addressOffset>0</addressOffset></register></registers></peripheral></peripherals>"
        "</device>");
    // An ASSERT, as the next line indexes the list and must not run when it is empty.
    ASSERT_EQ(reference.registers.size(), 1u);
    // The register declares no fields of its own and there is no source to take them from, so a
    // field here would be invented.
    EXPECT_TRUE(reference.registers[0].fields.empty());
    // Exactly one: the same broken reference must not be reported twice, and nothing else in this
    // text may be complained of. It also guards the index below.
    ASSERT_EQ(reference.problems.size(), 1u);
    // Looks only for the quoted name, which leaves the rest of the wording free to change.
    EXPECT_NE(reference.problems[0].find("'NOPE'"), std::string::npos) << reference.problems[0];
}

// Input that is no device must throw rather than give an empty list of registers, which a
// comparison could take for a device that has none. The comparison test catches std::exception
// around the reader and turns it into a test failure.
TEST(SvdReferenceProblems, RefusesTextsThatAreNoDevice) {
    // Fails as XML, before there is any element to look at. EXPECT_THROW also accepts types
    // derived from std::runtime_error, but no other exception.
    EXPECT_THROW(ReadSvdReferenceText("not xml at all"), std::runtime_error);
    // Well-formed XML, so this one can be refused only for its root element, which is not a
    // device.
    EXPECT_THROW(ReadSvdReferenceText("<other/>"), std::runtime_error);
}

}  // namespace
