/*
 * Checks the JSON from which the HTML page is drawn, and the written page itself. Most tests build
 * a model in memory, prepare it, turn it into JSON and parse that back through DataOf. Registers
 * then flattens the parsed data into one text line per register, so a whole device can be compared
 * with a short list of strings. Inside the data, instances point to modules and parts point to
 * devices by array index, so the order of those arrays matters. The last tests look at escaping in
 * the page and at its content security policy.
 */
#include "render/html/page_data.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "korvane/html_view.hpp"
#include "korvane/settings.hpp"
#include "render/html/page_writer.hpp"
#include "support/json_value.hpp"
#include "support/model_builder.hpp"

namespace korvane {
namespace {

using namespace test::build;
using test::JsonValue;

// The cast drops the fraction, so 12 reads as "12" and not as the "12.000000" that std::to_string
// makes of a double.
std::string Number(const JsonValue& v) {
    return std::to_string(static_cast<long long>(v.number()));
}

// Returns the key itself when the object has it and an empty string when not, so callers ask with
// empty(). It lets them look for an optional member before they index it. std::get throws if the
// value is not an object.
std::string Has(const JsonValue& object, const std::string& key) {
    const auto& members = *std::get<std::shared_ptr<JsonValue::Object>>(object.value);
    return members.count(key) != 0 ? key : std::string();
}

// The numbers are positions in the top-level devices array, so indexes 0 and 1 give " on 0 1".
// Without a "d" member the text is empty, and the line shows no device mark.
std::string Devices(const JsonValue& object) {
    if (Has(object, "d").empty()) return "";
    std::string out = " on";
    for (std::size_t i = 0; i < object["d"].size(); ++i) out += " " + Number(object["d"][i]);
    return out;
}

// One line per register of every instance, with its fields: what the page draws from.
std::vector<std::string> Registers(const JsonValue& data) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < data["inst"].size(); ++i) {
        const JsonValue& inst = data["inst"][i];
        // An instance holds only the index of its module in "mods". The registers are stored with
        // the module, and they are listed here again for each instance that points to it.
        const JsonValue& module = data["mods"][static_cast<std::size_t>(inst["m"].number())];
        for (std::size_t r = 0; r < module["r"].size(); ++r) {
            const JsonValue& reg = module["r"][r];
            // Gives for example "UART0 0x40001000 CH.CFG +0x20 4 wo 'CFG register'": instance,
            // base address, group and register, offset, size in bytes, access and long name. The
            // group and the long name are optional members, so they are looked for before they are
            // read.
            std::string line = inst["n"].text() + " " + inst["b"].text() + " " +
                               (Has(reg, "g").empty() ? "" : reg["g"].text() + ".") +
                               reg["n"].text() + " +" + reg["o"].text() + " " + Number(reg["s"]) +
                               " " + reg["a"].text() + " '" +
                               (Has(reg, "l").empty() ? "" : reg["l"].text()) + "'" + Devices(reg);
            for (std::size_t f = 0; f < reg["f"].size(); ++f) {
                const JsonValue& field = reg["f"][f];
                // High bit first, then low bit, as in "MODE 5:4 rw".
                line += " | " + field["n"].text() + " " + Number(field["h"]) + ":" +
                        Number(field["b"]) + " " + field["a"].text() + Devices(field);
                if (!Has(field, "v").empty()) {
                    line += " {";
                    for (std::size_t v = 0; v < field["v"].size(); ++v) {
                        // Each value is a pair of number and name; the comma goes before all but
                        // the first, which gives "{0=off,2=fast}".
                        line += (v == 0 ? "" : ",") + Number(field["v"][v][0]) + "=" +
                                field["v"][v][1].text();
                    }
                    line += "}";
                }
            }
            lines.push_back(line);
        }
    }
    return lines;
}

// Covers four kinds of slice access in one module: the default, read-only, write-only and hidden,
// the last two inside a group. A field without an access of its own follows its slice, so BUSY is
// expected as ro and the EN of KEY as h.
Module UartModule(const std::string& id, const std::string& name) {
    Register control = Reg("CR", {"EN", "RUN"});
    Field mode;
    mode.ShortName = "MODE";
    mode.setLongName("Mode");
    mode.setRange("5:4");
    // With these two settings MODE is expected as rw, the same as its slice.
    mode.setMAccess("Normal");
    mode.setMRGAccess("Other");
    mode.Values.emplace();
    // A slot the debugger fills with "?" has no name: the page leaves it out.
    for (const auto& [value, text] :
         {std::pair{0u, "off"}, std::pair{1u, "?"}, std::pair{2u, "fast"}}) {
        FieldValuesEntry entry;
        entry.mValue = value;
        entry.setDescription(std::string(text));
        mode.Values->Items.push_back(entry);
    }
    control.Fields->Items.push_back(mode);
    // Reg gives out the bits from 0 upwards in the order of the names, so Items[0] is EN and
    // Items[1] is RUN. Their own attributes win over the read-write slice: RUN is expected as ro
    // and EN as w1c.
    control.Fields->Items[1].setMRGAccess("Read_Only");
    control.Fields->Items[0].setMModifiedWriteValues("oneToClear");
    Register status = Reg("SR", {"BUSY"}, 2);
    // Counted from the start of the slice: 0x8 + 2 is the +0xA in the expected lines.
    status.mOffset = 2;
    return Mod(id, name, Slice(0x0, std::vector<Register>{control}),
               Slice(0x8, std::vector<Register>{Reg("SR0"), status}, "read-only"),
               Group("CH", Slice(0x20, "CFG", "write-only"), Slice(0x24, "KEY", "hidden")));
}

JsonValue DataOf(QuarlinXML& model, const std::vector<ViewFinding>& findings = {}) {
    QuarlinXMLCompilationSettings settings;
    // Sorting is on by default. Without it the fields keep the order of the model, on which the
    // expected lines depend.
    settings.sortFields = false;
    const PreparedModel prepared = Prepare(model, settings);
    return test::ParseJson(PageDataJson(prepared, findings));
}

TEST(PageData, HoldsEveryRegisterAndFieldWithItsPlaceSizeAccessAndValues) {
    std::vector<Module> modules;
    modules.push_back(UartModule("m0", "UART0"));
    modules.push_back(UartModule("m1", "UART1"));
    QuarlinXML model =
        Device("CHIP", std::move(modules),
               Sub("uart", Inst("UART0", "0x40001000", "m0"), Inst("UART1", "0x40002000", "m1")));
    const JsonValue data = DataOf(model);
    EXPECT_EQ(data["device"].text(), "CHIP");
    ASSERT_EQ(data["devices"].size(), 1U);
    // The order is part of the check: instance by instance, and within each the slices and
    // registers as the module lists them.
    const std::vector<std::string> want = {
        "UART0 0x40001000 CR +0x0 4 rw 'CR register' | EN 0:0 w1c | RUN 1:1 ro | MODE 5:4 rw "
        "{0=off,2=fast}",
        "UART0 0x40001000 SR0 +0x8 4 ro 'SR0 register' | EN 0:0 ro",
        "UART0 0x40001000 SR +0xA 2 ro 'SR register' | BUSY 0:0 ro",
        "UART0 0x40001000 CH.CFG +0x20 4 wo 'CFG register' | EN 0:0 wo",
        "UART0 0x40001000 CH.KEY +0x24 4 h 'KEY register' | EN 0:0 h",
        "UART1 0x40002000 CR +0x0 4 rw 'CR register' | EN 0:0 w1c | RUN 1:1 ro | MODE 5:4 rw "
        "{0=off,2=fast}",
        "UART1 0x40002000 SR0 +0x8 4 ro 'SR0 register' | EN 0:0 ro",
        "UART1 0x40002000 SR +0xA 2 ro 'SR register' | BUSY 0:0 ro",
        "UART1 0x40002000 CH.CFG +0x20 4 wo 'CFG register' | EN 0:0 wo",
        "UART1 0x40002000 CH.KEY +0x24 4 h 'KEY register' | EN 0:0 h",
    };
    EXPECT_EQ(Registers(data), want);
    // The tree as the debugger groups it: one subsystem with its display name and instances.
    ASSERT_EQ(data["tree"].size(), 1U);
    // The model says only "uart"; the longer display name is added on the way to the JSON.
    EXPECT_EQ(data["tree"][0]["n"].text(), "UART (Universal Asynchronous Receiver/Transmitter)");
    ASSERT_EQ(data["tree"][0]["c"].size(), 2U);
}

TEST(PageData, MarksWhichDevicesOfAFamilyHaveEachPart) {
    // The second device has one more field in CR and one more module with its own subsystem. This
    // puts a difference at the level of the field, the instance and the tree.
    const auto device = [](const std::string& name, bool second) {
        std::vector<Module> modules;
        modules.push_back(Mod("m0", "UART0",
                              Slice(0x0, std::vector<Register>{Reg(
                                             "CR", second ? std::vector<std::string>{"EN", "FAST"}
                                                          : std::vector<std::string>{"EN"})})));
        if (second) modules.push_back(Mod("m1", "TIM0", Slice(0x0, "CNT")));
        QuarlinXML model =
            second ? Device(name, std::move(modules), Sub("uart", Inst("UART0", "0x1000", "m0")),
                            Sub("tim", Inst("TIM0", "0x2000", "m1")))
                   : Device(name, std::move(modules), Sub("uart", Inst("UART0", "0x1000", "m0")));
        return model;
    };
    QuarlinXML first = device("MCA", false);
    QuarlinXML second = device("MCB", true);
    // Merges MCB into the first model, which then describes the family and is the only one read
    // below. MCA keeps index 0 and MCB gets index 1.
    first.UpdateFrom(second);
    const JsonValue data = DataOf(first);
    ASSERT_EQ(data["devices"].size(), 2U);
    EXPECT_EQ(data["devices"][0].text(), "MCA");
    EXPECT_EQ(data["devices"][1].text(), "MCB");
    std::vector<std::string> tree;
    for (std::size_t t = 0; t < data["tree"].size(); ++t) {
        tree.push_back(data["tree"][t]["n"].text() + Devices(data["tree"][t]));
    }
    EXPECT_EQ(tree,
              (std::vector<std::string>{"UART (Universal Asynchronous Receiver/Transmitter) on 0 1",
                                        "TIM (TIM0) on 1"}));
    ASSERT_EQ(data["inst"].size(), 2U);
    EXPECT_EQ(Devices(data["inst"][0]), " on 0 1");
    EXPECT_EQ(Devices(data["inst"][1]), " on 1");
    // The register of both devices is one line; the field only one device has is marked. A part
    // without devices exists wherever its parent does.
    const std::vector<std::string> want = {
        "UART0 0x1000 CR +0x0 4 rw 'CR register' on 0 1 | EN 0:0 rw | FAST 1:1 rw on 1",
        "TIM0 0x2000 CNT +0x0 4 rw 'CNT register' | EN 0:0 rw",
    };
    EXPECT_EQ(Registers(data), want);
}

// LPC176x5x gives one field twice; the debugger's files show it once, and so does the page.
TEST(PageData, ShowsAFieldGivenTwiceOnce) {
    Register reg = Reg("CR", {"EN"});
    // Two copies join the EN that Reg made, so three equal fields go in and one is expected.
    reg.Fields->Items.push_back(reg.Fields->Items.front());
    reg.Fields->Items.push_back(reg.Fields->Items.front());
    std::vector<Module> modules;
    modules.push_back(Mod("m0", "UART0", Slice(0x0, std::vector<Register>{reg})));
    QuarlinXML model = Device("CHIP", std::move(modules), Sub("uart", Inst("UART0", "0x0", "m0")));
    EXPECT_EQ(Registers(DataOf(model)),
              std::vector<std::string>{"UART0 0x0 CR +0x0 4 rw 'CR register' | EN 0:0 rw"});
}

TEST(PageData, CarriesTheFindingsWithTheElementsTheyName) {
    std::vector<Module> modules;
    modules.push_back(UartModule("m0", "UART0"));
    QuarlinXML model =
        Device("CHIP", std::move(modules), Sub("uart", Inst("UART0", "0x40001000", "m0")));
    ViewFinding finding;
    finding.file = "chip.svd";
    finding.line = 12;
    finding.column = 9;
    finding.severity = "error";
    finding.rule = "field-overlap";
    finding.message = "fields 'EN' and 'RUN' overlap";
    finding.count = 2;
    // Runs from the outermost element to the innermost: instance, register, field. The order has
    // to survive, as the check of p[2] below shows.
    finding.path = {"UART0", "CR", "EN"};
    const JsonValue data = DataOf(model, {finding});
    ASSERT_EQ(data["find"].size(), 1U);
    const JsonValue& f = data["find"][0];
    // Joined into one text, so that a failure shows the whole finding at once; the count of 2 ends
    // up as "x2".
    EXPECT_EQ(f["s"].text() + " " + f["r"].text() + " " + f["m"].text() + " " + f["file"].text() +
                  ":" + Number(f["ln"]) + ":" + Number(f["col"]) + " x" + Number(f["k"]),
              "error field-overlap fields 'EN' and 'RUN' overlap chip.svd:12:9 x2");
    ASSERT_EQ(f["p"].size(), 3U);
    EXPECT_EQ(f["p"][2].text(), "EN");
}

// Any text of the input stays text: nothing in it can end the script element or the page's
// ASCII; a character outside ASCII is a "?", as in the debugger's files.
TEST(PageData, KeepsEveryTextAsTextInsideTheScriptElement) {
    std::vector<Module> modules;
    modules.push_back(Mod("m0", "UART0", Slice(0x0, "CR")));
    // Taken by reference, since a unique_ptr cannot be copied. The change has to be made before
    // the modules are moved into the device.
    auto& slice = std::get<std::unique_ptr<SubModuleContainer>>(modules[0].SubModules->Items[0]);
    slice->registers->Items[0].setLongName(
        std::string("</script><script>alert(1)</script> 5 \xC2\xB5s \"q\" \\ \xF0\x9F\x98\x80 "
                    "\xFF"));
    QuarlinXML model =
        Device("CH<IP>", std::move(modules), Sub("uart", Inst("UART0", "0x0", "m0")));
    QuarlinXMLCompilationSettings settings;
    const PreparedModel prepared = Prepare(model, settings);
    std::ostringstream page;
    WriteViewPage(prepared, {}, page);
    const std::string text = page.str();
    // Where char is signed, a byte from 0x80 up is negative and would pass the comparison without
    // the cast.
    for (const char c : text) ASSERT_LT(static_cast<unsigned char>(c), 0x80U);
    // The page's own two script elements and nothing else.
    std::size_t scripts = 0;
    // An HTML parser ends a script element at "</script" even inside a JavaScript string. The long
    // name holds that text twice, so without escaping the count would rise above 2.
    for (std::size_t at = text.find("</script"); at != std::string::npos;
         at = text.find("</script", at + 1)) {
        ++scripts;
    }
    EXPECT_EQ(scripts, 2U);
    EXPECT_NE(text.find("<title>CH&lt;IP&gt; register map</title>"), std::string::npos);
    const std::string json = PageDataJson(prepared, {});
    const JsonValue data = test::ParseJson(json);
    // Markup, quotes and the backslash come back unchanged, so they are escaped and not removed.
    // The micro sign, two bytes long, becomes one "?", the emoji becomes two, as many as its
    // UTF-16 units, and the lone byte 0xFF becomes one.
    EXPECT_EQ(data["mods"][0]["r"][0]["l"].text(),
              "</script><script>alert(1)</script> 5 ?s \"q\" \\ ?? ?");
}

TEST(PageData, PolicyForbidsEveryOtherAddress) {
    const std::string policy = ViewContentSecurityPolicy();
    // rfind with position 0 can match only at the very start, so this checks that the policy
    // begins with the text.
    EXPECT_EQ(policy.rfind("default-src 'none'; script-src 'sha256-", 0), 0U) << policy;
    EXPECT_NE(policy.find("connect-src 'none'"), std::string::npos);
    // The bare word covers 'unsafe-inline' as well as 'unsafe-eval', and "http" below covers https
    // sources too.
    EXPECT_EQ(policy.find("unsafe"), std::string::npos);
    EXPECT_EQ(policy.find("http"), std::string::npos);
}

}  // namespace
}  // namespace korvane
