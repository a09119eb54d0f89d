/*
 * Pins how a subsystem's name becomes the text shown to the user. SubSystemDisplayName produces
 * forms such as "NAME (long name)", MenuLabel turns that form into "NAME;long name" with a
 * shortened second part, and WriteMenuEntries writes menu items or a popup around lines it is
 * given. Each step has its own table, so the expected output of one reappears as input of another,
 * but the tests do not call one step with the result of the previous one.
 */
#include <sstream>

#include <gtest/gtest.h>

#include "prepare/display_name.hpp"
#include "render/tree/menu_entries.hpp"

namespace korvane {
namespace {

struct DisplayCase {
    std::optional<std::string> name;
    // The flag and the text act separately: true with no text gives "SER ()", while false gives a
    // plain "SER".
    FirstItemOfSubSystem first;
    std::string want;
};

// Some names have a fixed display text that wins over the text of the first item, so "Wdog"
// ignores "Watchdog". Other names are upper-cased, including letters outside ASCII, and get the
// item's text in parentheses unless it equals the name.
TEST(SubSystemDisplayName, Table) {
    const DisplayCase cases[] = {
        {"Wdog", {true, "Watchdog"}, "WDOG (Watchdog Timer Unit)"},
        {"FlexCAN", {true, "x"}, "FlexCAN (Controller Area Network)"},
        {"Flexcan2", {true, "Flexible CAN"}, "FLEXCAN2 (Flexible CAN)"},
        {"Ser", {true, "Serial port"}, "SER (Serial port)"},
        {"Ser", {true, std::nullopt}, "SER ()"},
        {"Ser", {true, "SER"}, "SER"},
        {"Ser", {false, std::nullopt}, "SER"},
        {"sbcu", {true, "x"}, "SBCU System Bus Control Unit"},
        {"evadc", {true, "x"}, "EVADC (Enhanced Versatile Analog-to-Digital Converter)"},
        {"snvs", {true, "x"}, "SVNS (Secure Non-Volatile Storage)"},
        {"gpio", {true, "x"}, "GPIO (General Purpose I/O Ports And Peripheral I/O Lines)"},
        {"123", {true, "Numbers"}, "123 (Numbers)"},
        {std::nullopt, {false, std::nullopt}, ""},
        {"uart\xC3\xA4", {false, std::nullopt}, "UART\xC3\x84"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SubSystemDisplayName(c.name, c.first), c.want) << c.name.value_or("<absent>");
    }
}

// Up to 50 characters pass unchanged. A longer name keeps at most 47 characters, is cut back to
// the last space among them and gets "..". A space right after the first character does not count,
// so "a bbb..." is cut inside its second word while "ab bbb..." shrinks to "ab..".
TEST(ShortenLongName, Table) {
    const std::pair<std::string, std::string> cases[] = {
        {"Universal Asynchronous Receiver/Transmitter",
         "Universal Asynchronous Receiver/Transmitter"},
        {"Pulse Density Modulation (Digital Microphone) Interface",
         "Pulse Density Modulation (Digital Microphone).."},
        {"Distributed Programmable Peripheral Interconnect Controller",
         "Distributed Programmable Peripheral.."},
        {std::string(50, 'a'), std::string(50, 'a')},
        {std::string(51, 'a'), std::string(47, 'a') + ".."},
        // Characters, not bytes: 50 two-byte letters stay whole; 51 are cut after 47 letters.
        {[] { std::string s; for (int i = 0; i < 50; ++i) s += "\xC3\xA4"; return s; }(),
         [] { std::string s; for (int i = 0; i < 50; ++i) s += "\xC3\xA4"; return s; }()},
        {[] { std::string s; for (int i = 0; i < 51; ++i) s += "\xC3\xA4"; return s; }(),
         [] { std::string s; for (int i = 0; i < 47; ++i) s += "\xC3\xA4"; return s + ".."; }()},
        {"a " + std::string(60, 'b'), std::string("a ") + std::string(45, 'b') + ".."},
        {"ab " + std::string(60, 'b'), "ab.."},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(ShortenLongName(in), want) << in;
}

// The first parenthesis becomes the separator and the closing one at the end is dropped, while
// inner pairs stay, as in the PDM case. An empty second part, or one equal to the name, is left
// out together with the separator.
TEST(MenuLabel, Table) {
    const std::pair<std::string, std::string> cases[] = {
        {"UART (Universal Asynchronous Receiver/Transmitter)",
         "UART;Universal Asynchronous Receiver/Transmitter"},
        {"SBCU System Bus Control Unit", "SBCU System Bus Control Unit"},
        {"EMEM MPU (Local Memory Interface)", "EMEM MPU;Local Memory Interface"},
        {"PDM (Pulse Density Modulation (Digital Microphone) Interface)",
         "PDM;Pulse Density Modulation (Digital Microphone).."},
        {"TWIM (I2C compatible Two-Wire Master Interface with EasyDMA)",
         "TWIM;I2C compatible Two-Wire Master Interface with.."},
        {"X (X)", "X"},
        {"SER ()", "SER"},
        {"SER", "SER"},
        {"(((", ""},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(MenuLabel(in), want) << in;
}

// With simple set, the name itself becomes a menu item. Otherwise the given lines decide: none
// writes nothing, one is written unchanged without a popup, and two are wrapped in a popup and
// indented by four more blanks.
struct MenuCase {
    const char* name;
    bool simple;
    std::vector<std::string> lines;
    const char* want;
};

// A quote inside a name is doubled, so Q"Q is written as Q""Q in both the label and the command.
TEST(WriteMenuEntries, Table) {
    const MenuCase cases[] = {
        {"SER (Serial port)", true, {},
         "    menuitem \"SER (Serial port)\" \"per , \"\"SER (Serial port)\"\"\"\n"},
        {"UART (Universal Asynchronous Receiver/Transmitter)", false, {}, ""},
        {"UART", false, {"    menuitem \"UART0\" \"per , \"\"UART,UART0\"\"\"\n"},
         "    menuitem \"UART0\" \"per , \"\"UART,UART0\"\"\"\n"},
        {"UART (Universal Asynchronous Receiver/Transmitter)", false,
         {"    menuitem \"UART0\" \"x\"\n", "    menuitem \"UART1\" \"y\"\n"},
         "    popup \"UART;Universal Asynchronous Receiver/Transmitter\"\n"
         "    (\n"
         "        menuitem \"UART0\" \"x\"\n"
         "        menuitem \"UART1\" \"y\"\n"
         "    )\n"},
        {"Q\"Q", true, {}, "    menuitem \"Q\"\"Q\" \"per , \"\"Q\"\"Q\"\"\"\n"},
    };
    for (const auto& c : cases) {
        std::ostringstream men, m;
        // The 4 is the indentation of the outermost line, and both streams must receive the same
        // text.
        WriteMenuEntries(c.name, c.simple, c.lines, 4, &men, &m);
        EXPECT_EQ(men.str(), c.want) << c.name;
        EXPECT_EQ(m.str(), c.want) << c.name;
    }
    // The second stream may be null, and an indentation of 0 starts the line at its first column.
    std::ostringstream onlyMen;
    WriteMenuEntries("A", true, {}, 0, &onlyMen, nullptr);
    EXPECT_EQ(onlyMen.str(), "menuitem \"A\" \"per , \"\"A\"\"\"\n");
}

}  // namespace
}  // namespace korvane
