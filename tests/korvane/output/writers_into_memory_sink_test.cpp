/*
 * Checks the exact text of the writers from the smallest unit up to a whole compilation. The
 * lower-level tests pass a callback to IntoSink, which opens two sink files, hands their streams
 * to the writer, closes them and returns both texts. Most writers send the same content to a
 * peripheral stream and a PH stream, and the expected strings differ mainly in indentation. The
 * last two tests load a small model from text and go through the sink with real output paths, so
 * file names and headers are checked as well.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "driver_fixture.hpp"
#include "korvane/double_stream_writer.hpp"
#include "korvane/render/body/body_builder.hpp"
#include "memory_sink.hpp"
#include "output/compilation.hpp"
#include "prepare/prepared_model.hpp"
#include "render/body/module_body_render.hpp"
#include "render/tree/group_body_writer.hpp"
#include "render/tree/menu_entries.hpp"
#include "render/tree/ph_file_names.hpp"

namespace korvane::test {
namespace {

namespace fs = std::filesystem;

// Each writer writes through files the memory sink opens, so the whole text is checked with
// nothing on disk.
std::map<std::string, std::string> IntoSink(
    const std::function<void(std::ostream* first, std::ostream* second)>& write) {
    // The sink lives only inside this function, so the texts are returned as copies in a new map
    // under the short keys "first" and "second".
    MemorySink sink;
    auto first = sink.Open("/no-such-dir/first", false);
    auto second = sink.Open("/no-such-dir/second", false);
    write(&first->stream(), &second->stream());
    // Both files are closed before the map is read, so the texts are looked up only once the
    // writer is done with its streams.
    first->Close();
    second->Close();
    EXPECT_FALSE(fs::exists("/no-such-dir"));
    // Using at() makes a file that was never recorded throw and fail the test, where operator[]
    // would add an empty text and hide the cause.
    return {{"first", sink.files.at("/no-such-dir/first")},
            {"second", sink.files.at("/no-such-dir/second")}};
}

// Two slices that differ in what they exercise. STAT has descriptions and default access, which
// gives "group" and "STAT,Status". CTRL has no description and sits in a read-only slice, which
// gives "rgroup" and "CTRL," with nothing after the comma. The field bounds are passed high bit
// first: 2, 1 is printed as "1.--2.".
Module Sample() {
    Register status = MakeRegister("STAT", "Status", {MakeField("BUSY", 0, 0, "Busy")});
    Register control = MakeRegister("CTRL", std::nullopt, {MakeField("MODE", 2, 1)});
    return MakeModule(
        "M", ItemList(MakeSlice(0x0, {status}), MakeSlice(0x4, {control}, Access::AccessReadOnly)));
}

TEST(WritersIntoMemorySink, ModuleBody) {
    const Module module = Sample();
    const auto files = IntoSink([&](std::ostream* per, std::ostream* ph) {
        // The indent of 4 reaches the peripheral stream alone; the PH text starts at column 0,
        // since it is a file of its own that gets included.
        RenderModuleBody(module, QuarlinXMLCompilationSettings{}, per, ph, "", 4);
    });
    // Each nesting level adds four blanks to the starting indent: group at 4, line at 8, field at
    // 12. The empty line between the groups carries no blanks. The second slice lies at 0x4, so
    // its group line reads 0x04++0x03, while the register line inside counts from the group and
    // stays 0x00.
    EXPECT_EQ(files.at("first"),
              "    group.long 0x00++0x03\n"
              "        line.long 0x00 \"STAT,Status\"\n"
              "            hexmask.long.byte 0x00 0.--0. 1. \"BUSY,Busy\"\n"
              "\n"
              "    rgroup.long 0x04++0x03\n"
              "        line.long 0x00 \"CTRL,\"\n"
              "            hexmask.long.byte 0x00 1.--2. 1. \"MODE,\"\n");
    EXPECT_EQ(files.at("second"),
              "group.long 0x00++0x03\n"
              "    line.long 0x00 \"STAT,Status\"\n"
              "        hexmask.long.byte 0x00 0.--0. 1. \"BUSY,Busy\"\n"
              "\n"
              "rgroup.long 0x04++0x03\n"
              "    line.long 0x00 \"CTRL,\"\n"
              "        hexmask.long.byte 0x00 1.--2. 1. \"MODE,\"\n");
}

TEST(WritersIntoMemorySink, SubModules) {
    const Module module = Sample();
    const auto files = IntoSink([&](std::ostream* per, std::ostream* ph) {
        DoubleStreamWriter wr(per, ph);
        // The writer object wraps the same two streams that are also passed directly, so text sent
        // either way ends up in the same files and must come out in the right order.
        RenderSubModules(module, wr, *module.SubModules, QuarlinXMLCompilationSettings{}, per, ph,
                         "cpuis(\"A\")", 8);
    });
    // With a starting indent of 8 the lines stand at 8, 12 and 16. The condition string passed in
    // does not show up in the expected text of either stream.
    EXPECT_EQ(files.at("first"),
              "        group.long 0x00++0x03\n"
              "            line.long 0x00 \"STAT,Status\"\n"
              "                hexmask.long.byte 0x00 0.--0. 1. \"BUSY,Busy\"\n"
              "\n"
              "        rgroup.long 0x04++0x03\n"
              "            line.long 0x00 \"CTRL,\"\n"
              "                hexmask.long.byte 0x00 1.--2. 1. \"MODE,\"\n");
    EXPECT_EQ(files.at("second"),
              "group.long 0x00++0x03\n"
              "    line.long 0x00 \"STAT,Status\"\n"
              "        hexmask.long.byte 0x00 0.--0. 1. \"BUSY,Busy\"\n"
              "\n"
              "rgroup.long 0x04++0x03\n"
              "    line.long 0x00 \"CTRL,\"\n"
              "        hexmask.long.byte 0x00 1.--2. 1. \"MODE,\"\n");
}

TEST(WritersIntoMemorySink, RegisterBlock) {
    const Module module = Sample();
    // The block holds plain pointers to containers that the module owns through unique_ptr, so the
    // module has to stay alive and unchanged until the rendering is done.
    std::vector<const SubModuleContainer*> block;
    for (const SubModuleItem& item : module.SubModules->Items) {
        // std::get throws if an item holds another alternative of the variant. Sample() builds
        // slices only, so each item here is a container.
        block.push_back(std::get<std::unique_ptr<SubModuleContainer>>(item).get());
    }
    const auto files = IntoSink([&](std::ostream* per, std::ostream* ph) {
        DoubleStreamWriter wr(per, ph);
        // The peripheral indent is set on the writer before the call and matches the 4 passed as
        // the last argument. The PH indent is not set, and the expected PH text starts at column
        // 0.
        wr.setPerIndent(4);
        RenderRegisterBlock(module, QuarlinXMLCompilationSettings{}, block, wr, "", false, 4);
    });
    // The expected text equals that of the ModuleBody test: rendering the two containers as one
    // block gives the same lines as rendering the whole module at indent 4.
    EXPECT_EQ(files.at("first"),
              "    group.long 0x00++0x03\n"
              "        line.long 0x00 \"STAT,Status\"\n"
              "            hexmask.long.byte 0x00 0.--0. 1. \"BUSY,Busy\"\n"
              "\n"
              "    rgroup.long 0x04++0x03\n"
              "        line.long 0x00 \"CTRL,\"\n"
              "            hexmask.long.byte 0x00 1.--2. 1. \"MODE,\"\n");
    EXPECT_EQ(files.at("second"),
              "group.long 0x00++0x03\n"
              "    line.long 0x00 \"STAT,Status\"\n"
              "        hexmask.long.byte 0x00 0.--0. 1. \"BUSY,Busy\"\n"
              "\n"
              "rgroup.long 0x04++0x03\n"
              "    line.long 0x00 \"CTRL,\"\n"
              "        hexmask.long.byte 0x00 1.--2. 1. \"MODE,\"\n");
}

TEST(WritersIntoMemorySink, FieldLine) {
    Field field = MakeField("MODE", 2, 1, "Mode", {{0, "Off"}, {1, "On"}});
    // The compiled values are filled in by hand because the field is written on its own here. Bits
    // 1 to 2 allow four values, so there are four entries; the last two are "?" for values without
    // a name.
    field.mValuesCompiled = std::vector<std::string>{"OFF: Off", "ON: On", "?", "?"};
    const auto files = IntoSink([&](std::ostream* per, std::ostream* ph) {
        DoubleStreamWriter wr(per, ph);
        // The two indents are set to different values, 8 and 4, so a mix-up between the streams
        // would show in the expected text.
        wr.setPerIndent(8);
        wr.setPhIndent(4);
        field.Write(QuarlinXMLCompilationSettings{}, wr, ".long", 4);
    });
    // The value list comes from the compiled strings, "OFF: Off", and not from the raw "Off". The
    // two trailing "?" entries are folded into a single "?...". A field with named values is
    // written as bitfld, where the fields in the tests above gave hexmask.
    EXPECT_EQ(files.at("first"),
              "        bitfld.long 0x00 1.--2. \"MODE,Mode\" \"OFF: Off,ON: On,?...\"\n");
    EXPECT_EQ(files.at("second"),
              "    bitfld.long 0x00 1.--2. \"MODE,Mode\" \"OFF: Off,ON: On,?...\"\n");
}

TEST(WritersIntoMemorySink, MenuEntries) {
    const auto files = IntoSink([&](std::ostream* men, std::ostream* m) {
        // The title "UART (Serial unit)" becomes "UART;Serial unit" in the popup line. The entries
        // arrive as finished lines with eight blanks of their own, and the indent of 4 is put in
        // front of them, so they end up at column 12.
        WriteMenuEntries("UART (Serial unit)", false,
                         {"        menuitem \"UART0\" \"per.view\"\n",
                          "        menuitem \"UART1\" \"per.view\"\n"},
                         4, men, m);
    });
    EXPECT_EQ(files.at("first"),
              "    popup \"UART;Serial unit\"\n"
              "    (\n"
              "            menuitem \"UART0\" \"per.view\"\n"
              "            menuitem \"UART1\" \"per.view\"\n"
              "    )\n");
    EXPECT_EQ(files.at("second"),
              "    popup \"UART;Serial unit\"\n"
              "    (\n"
              "            menuitem \"UART0\" \"per.view\"\n"
              "            menuitem \"UART1\" \"per.view\"\n"
              "    )\n");
}

// The smallest input that still yields a tree, a menu entry and a PH file. The long name
// "Watchdog" is what the menu shows; the tree title in the whole compilation reads "Watchdog Timer
// Unit", which does not occur in this text.
const char* kTop =
    "<Top Name=\"DEMO\">"
    "<SubSystem Name=\"Wdog\"><Module id=\"w\" base=\"0x2000\"><ShortName>WDOG</ShortName>"
    "<LongName>Watchdog</LongName></Module></SubSystem></Top>";

// The group body goes into the peripheral stream and, once per PH file, into that file after
// the version header; a later group naming the same file leaves it as it is.
TEST(WritersIntoMemorySink, GroupBody) {
    auto model = LoadDriverModelFromText(kTop, {{"w", "watchdog"}});
    const fs::path out = "/no-such-dir/korvane-group";
    const QuarlinXMLCompilationSettings settings = DriverSettings(out);
    // Preparation has to come before the context is built, since the context and the group's bound
    // module both take their data from the prepared model.
    const PreparedModel prepared = Prepare(*model, settings);
    MemorySink sink;
    PhFileNames names;
    const TreeWriterContext context{prepared, settings, sink, nullptr, nullptr, names};
    const SubSystemContainer* instance = FindInstance(model->mSubSystems.at(0), "WDOG");
    // Stops the test before the pointer is dereferenced a few lines below, in case the lookup by
    // name finds nothing.
    ASSERT_NE(instance, nullptr);
    ModuleGroup group;
    // The group points to an instance inside the model and to a module inside the prepared model,
    // so both must outlive the two calls below.
    group.instances = {instance};
    group.boundModule = &prepared.ModuleOf(*instance);
    std::ostringstream first;
    std::ostringstream second;
    // Both calls share one context, and with it the same sink and PH names, which is how the
    // second call can know that wdog.ph is already written. The different indents, 8 and 4, show
    // that the peripheral text is still produced in full each time.
    CompileAndWriteGroupBody(context, group, &first, 8, "wdog.ph");
    CompileAndWriteGroupBody(context, group, &second, 4, "wdog.ph");

    EXPECT_EQ(first.str(),
              "        group.long 0x00++0x03\n"
              "            line.long 0x00 \"CTRL,Control register\"\n"
              "                hexmask.long.word 0x00 16.--31. 1. \"KEY,Unlock key\"\n"
              "                bitfld.long 0x00 0. \"EN,Enable\" \"0,1\"\n");
    EXPECT_EQ(second.str(),
              "    group.long 0x00++0x03\n"
              "        line.long 0x00 \"CTRL,Control register\"\n"
              "            hexmask.long.word 0x00 16.--31. 1. \"KEY,Unlock key\"\n"
              "            bitfld.long 0x00 0. \"EN,Enable\" \"0,1\"\n");
    // Comparing the whole map proves that there is exactly one file with one header and one body
    // after two calls. The bare name "wdog.ph" is placed in the "ph" directory below the output
    // path.
    const std::map<std::string, std::string> expected = {
        {(out / "ph" / "wdog.ph").generic_string(),
         "//! $Id:  $\n"
         "\n"
         "group.long 0x00++0x03\n"
         "    line.long 0x00 \"CTRL,Control register\"\n"
         "        hexmask.long.word 0x00 16.--31. 1. \"KEY,Unlock key\"\n"
         "        bitfld.long 0x00 0. \"EN,Enable\" \"0,1\"\n"}};
    EXPECT_EQ(sink.files, expected);
    EXPECT_FALSE(fs::exists(out));
}

TEST(WritersIntoMemorySink, WholeCompilation) {
    auto model = LoadDriverModelFromText(kTop, {{"w", "watchdog"}});
    const fs::path out = "/no-such-dir/korvane-whole";
    MemorySink sink;
    MessageQueue messages;
    std::mutex mutex;
    // Unlike the tests above, this one gives real message and mutex objects and lets the
    // compilation choose the file names itself.
    CompileAndWrite(*model, DriverSettings(out), sink, &messages, &mutex, "unit");
    EXPECT_FALSE(fs::exists(out));
    std::map<std::string, std::string> files;
    for (const auto& [path, text] : sink.files) {
        // Paths are stored relative to the output directory and with forward slashes, so the
        // expected keys are short and the same on each platform.
        files[fs::relative(path, out).generic_string()] = text;
    }
    // Line ends are part of the check. The .m file uses "\r\n" throughout, the .men, .per and .ph
    // files use "\n", and the .p file changes from one to the other at the end of its $Id line.
    // The .per file holds the register text inline where the .p file has an %include of the PH
    // file. Both end in "newline" without a line end. The headers contain a fixed date and time,
    // so the test can pass only while these are not read from the running clock.
    const std::map<std::string, std::string> expected = {
        {"mendemo.m",
         "; --------------------------------------------------------------------------------\r\n"
         "; @Title: <title> Specific Menu\r\n"
         "; @Props: Confidential/Released\r\n"
         "; @Author: <author>\r\n"
         "; @Changelog: 2026-02-03 <author>\r\n"
         "; @Manufacturer: <manufacturer>\r\n"
         "; @Core: <cores>\r\n"
         "; @Chip: <chips>\r\n"
         "; @Copyright: Generated by korvane from the vendor's description (2026)\r\n"
         "; --------------------------------------------------------------------------------\r\n"
         "; $Id: mendemo.m 00000 2026-02-03 07:05:09Z <author> $\r\n"
         "\r\n"
         "add\r\n"
         "menu\r\n"
         "(\r\n"
         "    %include ${TOPDIR}/arm/menarm_global.mh\r\n"
         "    popup \"DEMO\"\r\n"
         "    (\r\n"
         "        menuitem \"WDOG;Watchdog\"    \"per , \"\"WDOG (Watchdog Timer Unit)\"\"\"\r\n"
         "    )\r\n"
         ")\r\n"},
        {"mendemo.men",
         "add\n"
         "menu\n"
         "(\n"
         "    popup \"DEMO\"\n"
         "    (\n"
         "        menuitem \"WDOG;Watchdog\" \"per , \"\"WDOG (Watchdog Timer Unit)\"\"\"\n"
         "    )\n"
         ")\n"},
        {"perdemo.p",
         "; --------------------------------------------------------------------------------\r\n"
         "; @Title: <title> On-Chip Peripherals\r\n"
         "; @Props: Confidential/Released\r\n"
         "; @Author: <author>\r\n"
         "; @Changelog: 2026-02-03 <author>\r\n"
         "; @Manufacturer: <manufacturer>\r\n"
         "; @Doc: XML generated based on: <doc>\r\n"
         "; @Core: <cores>\r\n"
         "; @Chip: <chips>\r\n"
         "; @Copyright: Generated by korvane from the vendor's description (2026)\r\n"
         "; --------------------------------------------------------------------------------\r\n"
         "; $Id: perdemo.p 00000 2026-02-03 07:05:09Z <author> $\n"
         "\n"
         "autoindent.on center tree\n"
         "\n"
         "tree \"WDOG (Watchdog Timer Unit)\"\n"
         "    base 0x2000\n"
         "    %include ph/wdog.ph\n"
         "tree.end\n"
         "\n"
         "autoindent.off\n"
         "newline"},
        {"perdemo.per",
         "autoindent.on center tree\n"
         "\n"
         "tree \"WDOG (Watchdog Timer Unit)\"\n"
         "    base 0x2000\n"
         "    group.long 0x00++0x03\n"
         "        line.long 0x00 \"CTRL,Control register\"\n"
         "            hexmask.long.word 0x00 16.--31. 1. \"KEY,Unlock key\"\n"
         "            bitfld.long 0x00 0. \"EN,Enable\" \"0,1\"\n"
         "tree.end\n"
         "\n"
         "autoindent.off\n"
         "newline"},
        {"ph/wdog.ph",
         "//! $Id:  $\n"
         "\n"
         "group.long 0x00++0x03\n"
         "    line.long 0x00 \"CTRL,Control register\"\n"
         "        hexmask.long.word 0x00 16.--31. 1. \"KEY,Unlock key\"\n"
         "        bitfld.long 0x00 0. \"EN,Enable\" \"0,1\"\n"},
    };
    EXPECT_EQ(files, expected);
}

}  // namespace
}  // namespace korvane::test
