/*
 * Runs whole compilations of small Top documents and checks the written files, the queued messages
 * and the exception texts. A test builds its document as a string, has the driver fixture turn it
 * into a model with matching modules, adjusts settings or model where the case needs it, and then
 * calls compile on a Compilation. Changes to the model must come after loading and before compile,
 * because that call validates the model, regroups its subsystems and writes the output in one go.
 * Results are read back from a temporary directory and compared with golden files or through small
 * line readers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "driver_fixture.hpp"
#include "korvane/exception.hpp"
#include "korvane/quarlin_xml.hpp"
#include "support/expect_message.hpp"
#include "support/golden.hpp"
#include "support/temp_dir.hpp"

namespace korvane {
namespace {

namespace fs = std::filesystem;

std::string Top(const std::string& subsystems) {
    return "<Top Name=\"DEMO\">" + subsystems + "</Top>";
}

// The arguments go into the XML text unescaped, so a caller that wants a tab or a quote in a name
// passes it as a character reference.
std::string Instance(const std::string& id, const std::string& base, const std::string& shortName,
                     const std::string& longName = "Unit") {
    return "<Module id=\"" + id + "\" base=\"" + base + "\"><ShortName>" + shortName +
           "</ShortName><LongName>" + longName + "</LongName></Module>";
}

std::string Sub(const std::string& name, const std::string& items) {
    return "<SubSystem Name=\"" + name + "\">" + items + "</SubSystem>";
}

// Paths are sorted because directory iteration has no fixed order. Directories are left out, so an
// empty one goes unnoticed.
std::vector<fs::path> FilesBelow(const fs::path& root) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_directory()) files.push_back(fs::relative(entry.path(), root));
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string MessageOf(const std::function<void()>& run) {
    return test::ThrownMessage<QuarlinXMLException>(run);
}

// Member order matters: out is initialised from temp and settings from out, and temp, declared
// first, is destroyed last. Nothing here creates out, so a test can take its existence as a sign
// that the compilation wrote something.
struct Compilation {
    test::TempDir temp;
    fs::path out = temp.path() / "out";
    QuarlinXMLCompilationSettings settings = test::DriverSettings(out);
    MessageQueue messages;
    std::mutex mutex;

    void compile(QuarlinXML& model) { model.compileAndWrite(settings, &messages, &mutex, "unit"); }
};

// Turning both file kinds off skips the writing but not the work before it. Uart0 and Uart1 differ
// just in the final digit, so the two loaded subsystems are joined into one, while the queue still
// gets a message for each instance.
TEST(CompileAndWrite, NeitherFileKindWritesNothingButStillWorksOnTheModel) {
    Compilation run;
    run.settings.createPER = false;
    run.settings.createPandPHs = false;
    auto model =
        test::LoadDriverModelFromText(Top(Sub("Uart0", Instance("u0", "0x1000", "UART0")) +
                                          Sub("Uart1", Instance("u1", "0x2000", "UART1"))));
    run.compile(*model);
    EXPECT_FALSE(fs::exists(run.out));
    ASSERT_EQ(model->mSubSystems.size(), 1u);
    EXPECT_EQ(model->mSubSystems[0].Name(), "UART (Universal Asynchronous Receiver/Transmitter)");
    EXPECT_EQ(run.messages, (MessageQueue{"Validating modules...[unit]",
                                          "Creating output quarlin for module 'UART0'...",
                                          "Creating output quarlin for module 'UART1'..."}));
}

struct InvalidCase {
    std::string label;
    std::string top;
    std::string message;
};

// Every fault in the model is reported before any file or directory is made.
TEST(CompileAndWrite, InvalidModelsFailBeforeAnyFileIsTouched) {
    // The message names a module by what it has: ShortName X1 in the first case, LongName Timer in
    // the second, the bare id t in the third. In the nested case it names the inner subsystem that
    // holds the module, not the outer A.
    const InvalidCase cases[] = {
        {"unknown id",
         Top(Sub("A", "<Module id=\"nope\" base=\"0x0\"><ShortName>X1</ShortName></Module>")),
         "Top module X1 (id: nope) not found"},
        {"no ShortName",
         Top(Sub("Timers", "<Module id=\"t\" base=\"0x0\"><LongName>Timer</LongName></Module>")),
         "Top module Timer (id: t) in subsystem 'Timers' has no ShortName"},
        {"nested, no names", Top(Sub("A", Sub("Inner", "<Module id=\"t\" base=\"0x0\"/>"))),
         "Top module with id t in subsystem 'Inner' has no ShortName"},
    };
    for (const InvalidCase& c : cases) {
        Compilation run;
        auto model = test::LoadDriverModelFromText(c.top);
        // The fixture makes a module for each instance id it finds, "nope" included, so the id
        // becomes unknown when the modules are removed after loading.
        if (c.label == "unknown id") model->mComponents.clear();
        EXPECT_EQ(MessageOf([&] { run.compile(*model); }), c.message) << c.label;
        EXPECT_FALSE(fs::exists(run.out)) << c.label;
        EXPECT_EQ(run.messages, MessageQueue{"Validating modules...[unit]"}) << c.label;
    }
}

// An instance is bound by ShortName, LongName and id together. The fixture copies TIM0, Timer and
// t into the module, so changing one of the three afterwards breaks the match, with another
// message than for an unknown id.
TEST(CompileAndWrite, InstanceThatNoModuleBindsFailsBeforeAnyFileIsTouched) {
    Compilation run;
    auto model =
        test::LoadDriverModelFromText(Top(Sub("Timers", Instance("t", "0x0", "TIM0", "Timer"))));
    model->mComponents.at(0).LongName = "Other";  // the id still matches, the names do not
    EXPECT_EQ(MessageOf([&] { run.compile(*model); }),
              "Top module TIM0 (id: t) in subsystem 'Timers' matches no IPCore by ShortName, "
              "LongName and id");
    EXPECT_FALSE(fs::exists(run.out));
}

// The clean-up goes by exact extension and by file type. Having both old.ph and old.PH needs a
// case-sensitive file system; elsewhere they would be one file. The new file takes its name from
// ShortName WDOG in lower case.
TEST(CompileAndWrite, DeletesOnlyOldPhFiles) {
    Compilation run;
    const fs::path ph = run.out / "ph";
    fs::create_directories(ph / "dir.ph");
    for (const char* name : {"old.ph", "keep.txt", "old.PH"}) std::ofstream(ph / name) << "x";
    auto model = test::LoadDriverModelFromText(Top(Sub("Wdog", Instance("w", "0x0", "WDOG"))));
    run.compile(*model);
    EXPECT_FALSE(fs::exists(ph / "old.ph"));
    EXPECT_TRUE(fs::exists(ph / "keep.txt"));
    EXPECT_TRUE(fs::exists(ph / "old.PH"));
    EXPECT_TRUE(fs::is_directory(ph / "dir.ph"));
    EXPECT_TRUE(fs::exists(ph / "wdog.ph"));
}

// Both obstacles are of the wrong kind rather than a matter of permissions, so they stop a
// privileged user too: first a regular file where a parent directory is needed, then a directory
// where the PER file is to be opened.
TEST(CompileAndWrite, ReportsFilesThatCannotBeCreated) {
    {
        Compilation run;
        std::ofstream(run.temp.path() / "file") << "x";
        run.settings.outputPath = (run.temp.path() / "file" / "out").string();
        auto model = test::LoadDriverModelFromText(Top(""));
        EXPECT_EQ(MessageOf([&] { run.compile(*model); }),
                  "Cannot create output directory: Not a directory\"");
    }
    {
        Compilation run;
        fs::create_directories(run.out / "perdemo.per");
        auto model = test::LoadDriverModelFromText(Top(""));
        EXPECT_EQ(MessageOf([&] { run.compile(*model); }), "Cannot create output file '" +
                                                               (run.out / "perdemo.per").string() +
                                                               "' for writing: Is a directory\"");
    }
}

// Menu and M file names are derived, not set: the default perdemo names lead to mendemo.men and
// mendemo.m. With demo.txt the menu name stays demo.txt, which has no .men ending to turn into the
// M name. With demo as the PER name, two output paths come out as out/demo. Both faults are found
// from the names, before the output directory exists.
TEST(CompileAndWrite, RefusesFileNamesWithoutAMenuFileOfTheirOwn) {
    {
        Compilation run;
        run.settings.createPER = false;
        run.settings.outputPFilename = "demo.txt";
        auto model = test::LoadDriverModelFromText(Top(""));
        EXPECT_EQ(MessageOf([&] { run.compile(*model); }),
                  "Cannot name the M file: the menu file name 'demo.txt' does not end in \".men\"");
        EXPECT_FALSE(fs::exists(run.out));
    }
    {
        Compilation run;
        run.settings.createPandPHs = false;
        run.settings.outputQuarlinname = "demo";
        auto model = test::LoadDriverModelFromText(Top(""));
        EXPECT_EQ(MessageOf([&] { run.compile(*model); }),
                  "Output files share the name '" + (run.out / "demo").string() +
                      "'; choose different peripheral and P file names");
        EXPECT_FALSE(fs::exists(run.out));
    }
}

// The expected queue has two warnings for three unnamed subsystems: index 1 is reported with its
// instance B0, index 3 without one, and index 5, which holds just a nested subsystem, adds no line
// after DAC.
TEST(CompileAndWrite, WarnsAboutUnnamedSubsystemsAndSkipsThem) {
    Compilation run;
    run.settings.inputsSize = 2;
    auto model = test::LoadDriverModelFromText(
        Top(Sub("Adc", Instance("a", "0x0", "ADC")) + Sub("", Instance("b", "0x0", "B0")) +
            Sub("Can", Instance("c", "0x0", "CAN")) + Sub("", "") +
            Sub("Dac", Instance("d", "0x0", "DAC")) + Sub("", Sub("Inner", ""))));
    // elements is the number of devices that condition names. Index 4 names both A and B, so its 2
    // equals inputsSize. Index 3 is left as loaded.
    const auto mark = [&](std::size_t i, const std::string& condition, int elements) {
        model->mSubSystems.at(i).sifCondition = condition;
        model->mSubSystems.at(i).sifElements = elements;
    };
    // The unnamed one between Adc and Can has another condition; only named ones count, so
    // Adc and Can share one block.
    mark(0, "cpuis(\"A\")", 1);
    mark(1, "cpuis(\"B\")", 1);
    mark(2, "cpuis(\"A\")", 1);
    mark(4, "cpuis(\"A\")||cpuis(\"B\")", 2);
    mark(5, "cpuis(\"B\")", 1);
    run.compile(*model);
    EXPECT_EQ(run.messages, (MessageQueue{"Validating modules...[unit]",
                                          "Creating output quarlin for module 'ADC'...",
                                          "Warning: Empty name for module (sub name: B0). Skipped.",
                                          "Creating output quarlin for module 'CAN'...",
                                          "Warning: Empty name for module. Skipped.",
                                          "Creating output quarlin for module 'DAC'..."}));
    test::ExpectMatchesGolden(test::ReadFile(run.out / "perdemo.per"),
                              "golden/driver/unnamed_subsystems/perdemo.per");
    test::ExpectMatchesGolden(test::ReadFile(run.out / "mendemo.men"),
                              "golden/driver/unnamed_subsystems/mendemo.men");
}

// Returns the quoted text of the tree lines in file order; a last line without a line end counts
// too. The prefix with its quote is 6 characters and the closing quote 1, so for two blanks and
// tree "AB", 11 characters in all, text is 2 and substr(8, 2) gives AB. The closing quote must be
// the last character of the line, as the length is counted from its end.
std::vector<std::string> TreeLines(const std::string& file) {
    std::vector<std::string> trees;
    std::size_t start = 0;
    while (start < file.size()) {
        std::size_t end = file.find('\n', start);
        if (end == std::string::npos) end = file.size();
        const std::string line = file.substr(start, end - start);
        const std::size_t text = line.find_first_not_of(' ');
        if (text != std::string::npos && line.compare(text, 6, "tree \"") == 0) {
            trees.push_back(line.substr(text + 6, line.size() - text - 7));
        }
        start = end + 1;
    }
    return trees;
}

// The search resumes one character on, not behind the match, so overlapping finds count: "aa" is
// found twice in "aaa".
std::size_t Count(const std::string& text, const std::string& piece) {
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos;
         at = text.find(piece, at + 1)) {
        ++n;
    }
    return n;
}

// Names without a letter or "_" have no name stem; joined, such neighbours would get the empty
// name, be skipped, and lose their instances.
TEST(CompileAndWrite, NeighboursWhoseNamesHoldNoLetterStayApart) {
    struct Case {
        std::vector<std::string> names;
        std::vector<std::string> trees;
    };
    // Tim1 and Tim2 share a stem and get one tree, while the 7 before them keeps its own. An
    // underscore is enough for a stem, so _1 and _2 do join. The text in brackets is the LongName,
    // except for UART, whose long form does not come from the document.
    const Case cases[] = {
        {{"123", "456"}, {"123 (Unit)", "456 (Unit)"}},
        {{"1", "2", "3"}, {"1 (Unit)", "2 (Unit)", "3 (Unit)"}},
        {{"7", "Tim1", "Tim2"}, {"7 (Unit)", "TIM (Unit)"}},
        {{"_1", "_2"}, {"_ (Unit)"}},
        {{"Uart0", "Uart1"}, {"UART (Universal Asynchronous Receiver/Transmitter)"}},
    };
    for (const Case& c : cases) {
        std::string subs;
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            const std::string n = std::to_string(i);
            subs += Sub(c.names[i], Instance("m" + n, "0x" + n + "000", "I" + n));
        }
        Compilation run;
        auto model = test::LoadDriverModelFromText(Top(subs));
        run.compile(*model);
        const std::string per = test::ReadFile(run.out / "perdemo.per");
        EXPECT_EQ(TreeLines(per), c.trees) << c.names[0];
        // One base line for each input name shows that joining subsystems lost no instance, which
        // the tree names alone would not reveal.
        EXPECT_EQ(Count(per, "    base 0x"), c.names.size()) << c.names[0];
        for (const std::string& message : run.messages) {
            EXPECT_EQ(message.find("Warning"), std::string::npos) << message;
        }
    }
}

// Replaces the text of the first field value found and stops; if there is none, the model stays as
// it was. Registers without fields and fields without values are passed over. The items visited on
// the way must hold a SubModuleContainer, as std::get throws for another alternative, and
// SubModules and registers must be set.
void SetFirstValueText(QuarlinXML& model, const std::string& text) {
    for (Module& module : model.mComponents) {
        for (SubModuleItem& item : module.SubModules->Items) {
            auto& slice = *std::get<std::unique_ptr<SubModuleContainer>>(item);
            for (Register& reg : slice.registers->Items) {
                if (!reg.Fields) continue;
                for (Field& field : reg.Fields->Items) {
                    if (field.Values && !field.Values->Items.empty()) {
                        field.Values->Items.front().setDescription(text);
                        return;
                    }
                }
            }
        }
    }
}

// Tabs and line breaks reach the model as given, so the display name compares the texts as
// they are; the line that holds one is mended where it is written, a tab as four blanks.
TEST(CompileAndWrite, TabsAndLineBreaksAreMendedWhereTheLineIsWritten) {
    struct Case {
        std::string name, longName;  // as written in the Top document
        std::string tree;
        std::string valueText, valueList;
    };
    // A tab becomes four blanks; a line feed, a carriage return or a quote becomes one. In the
    // second case line feed and tab give 1 + 4 = 5 blanks before port; in the third the pair after
    // c gives 2. In the first case subsystem name and LongName are equal, so the tree shows the
    // name once, without brackets.
    const Case cases[] = {
        {"T&#9;AB", "T&#9;AB", "T    AB", "on&#9;now", "\"on    now,Empty\""},
        {"Ser&#10;X", "Serial&#10;&#9;port", "SER X (Serial     port)", "a&#10;b", "\"a b,Empty\""},
        {"Q&quot;Z", "Unit", "Q Z (Unit)", "c&#13;&#10;d", "\"c  d,Empty\""},
    };
    for (const Case& c : cases) {
        Compilation run;
        auto model =
            test::LoadDriverModelFromText(Top(Sub(c.name, Instance("s", "0x0", "S0", c.longName))));
        std::string valueText = c.valueText;
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"&#9;", "\t"},
                                       {"&#10;", "\n"},
                                       {"&#13;", "\r"}}) {
            for (std::size_t at; (at = valueText.find(from)) != std::string::npos;) {
                valueText.replace(at, from.size(), to);
            }
        }
        // This text bypasses the XML parser, which is why the character references had to be
        // decoded by hand above.
        SetFirstValueText(*model, valueText);
        run.compile(*model);
        for (const char* file :
             {"perdemo.per", "perdemo.p", "mendemo.men", "mendemo.m", "ph/s0.ph"}) {
            EXPECT_EQ(test::ReadFile(run.out / file).find('\t'), std::string::npos)
                << c.tree << " " << file;
        }
        // The P header and the M file carry carriage returns of their own.
        for (const char* file : {"perdemo.per", "mendemo.men", "ph/s0.ph"}) {
            EXPECT_EQ(test::ReadFile(run.out / file).find('\r'), std::string::npos)
                << c.tree << " " << file;
        }
        const std::string per = test::ReadFile(run.out / "perdemo.per");
        EXPECT_EQ(TreeLines(per), std::vector<std::string>{c.tree});
        EXPECT_NE(per.find(c.valueList + "\n"), std::string::npos) << per;
        EXPECT_NE(test::ReadFile(run.out / "ph/s0.ph").find(c.valueList + "\n"), std::string::npos);
        // The menu opens the tree by the name the tree line holds.
        EXPECT_NE(test::ReadFile(run.out / "mendemo.men").find("\"per , \"\"" + c.tree + "\"\"\""),
                  std::string::npos)
            << test::ReadFile(run.out / "mendemo.men");
    }
}

// Lines of the first tree of `per` from its tree line to its first register group, trimmed.
std::vector<std::string> BaseBlock(const std::string& per) {
    std::vector<std::string> lines;
    bool inTree = false;
    std::size_t start = 0;
    while (start < per.size()) {
        std::size_t end = per.find('\n', start);
        if (end == std::string::npos) end = per.size();
        std::string line = per.substr(start, end - start);
        start = end + 1;
        line.erase(0, line.find_first_not_of(' '));
        if (line.rfind("group.", 0) == 0) break;
        // Storing the line before updating inTree leaves the tree line itself out, so the result
        // begins with the line after it.
        if (inTree) lines.push_back(line);
        inTree = inTree || line.rfind("tree \"", 0) == 0;
    }
    return lines;
}

// Instances of one group that only some devices have: each device must read the base lines of
// its own instances, all of them and in their order. A sif/elif chain holds only instances
// whose devices differ, as a device takes one branch; inside a chain the order is by condition.
TEST(CompileAndWrite, BaseLinesShowEachDeviceItsOwnInstancesInItsOwnOrder) {
    const std::string a = "cpuis(\"A\")", b = "cpuis(\"B\")", c = "cpuis(\"C\")";
    const std::string ab = a + "||" + b, ac = a + "||" + c, abc = ab + "||" + c;
    struct Case {
        std::vector<std::string> conditions;  // of the instances at 0x1, 0x2, ...
        std::vector<std::string> lines;
    };
    // For {b, a} the conditions exclude each other, so one chain holds both and A's 0x2 comes
    // first. For {a, b, a} the third instance needs a new sif, because device A takes one branch
    // of a chain. For {a, ac, b} the first two share device A, so the first chain ends before ac;
    // b shares no device with ac and follows as elif. That group and {abc, abc} cover A, B and C,
    // hence no outer sif.
    const Case cases[] = {
        // The group, on A and B only, stands in a sif block of its own first.
        {{ab, a}, {"sif " + ab, "base 0x1", "sif " + a, "base 0x2", "endif"}},
        {{a, ab}, {"sif " + ab, "sif " + a, "base 0x1", "endif", "base 0x2"}},
        {{a, b}, {"sif " + ab, "sif " + a, "base 0x1", "elif " + b, "base 0x2", "endif"}},
        {{b, a}, {"sif " + ab, "sif " + a, "base 0x2", "elif " + b, "base 0x1", "endif"}},
        {{a, b, a},
         {"sif " + ab, "sif " + a, "base 0x1", "elif " + b, "base 0x2", "endif", "sif " + a,
          "base 0x3", "endif"}},
        {{a, ac, b},
         {"sif " + a, "base 0x1", "endif", "sif " + ac, "base 0x2", "elif " + b, "base 0x3",
          "endif"}},
        {{abc, abc}, {"base 0x1", "base 0x2"}},
    };
    for (const Case& k : cases) {
        std::string items;
        for (std::size_t i = 0; i < k.conditions.size(); ++i) {
            // Id and names are the same each time, so the instances share one module and one group
            // and differ in base alone.
            items += Instance("s", "0x" + std::to_string(i + 1), "S0");
        }
        Compilation run;
        run.settings.inputsSize = 3;
        auto model = test::LoadDriverModelFromText(Top(Sub("Ser", items)));
        SubSystem& sub = model->mSubSystems.at(0);
        sub.sifCondition = abc;
        sub.sifElements = 3;
        for (std::size_t i = 0; i < k.conditions.size(); ++i) {
            SubSystemContainer& instance = *test::FindInstance(sub, "S0", static_cast<int>(i));
            instance.sifCondition = k.conditions[i];
            instance.sifElements = 1;
        }
        run.compile(*model);
        EXPECT_EQ(BaseBlock(test::ReadFile(run.out / "perdemo.per")), k.lines)
            << k.conditions.size() << " " << k.conditions[0];
    }
}

struct HostileCase {
    std::string shortName;
    std::string phFile;
};

// Instance names from the input never steer a file outside the PH directory.
TEST(CompileAndWrite, HostileInstanceNamesStayInsideThePhDirectory) {
    // Separators of either kind turn into an underscore and leading dots go: ../../x loses its
    // first two dots, and both slashes are replaced, giving _.._x.ph. Dots further in stay, as
    // without a separator they are part of one file name. Where nothing is left, the file is
    // called unnamed.ph.
    const HostileCase cases[] = {
        {"../../x", "_.._x.ph"},
        {"/tmp/x", "_tmp_x.ph"},
        {"a\\..\\b", "a_.._b.ph"},
        {"..", "unnamed.ph"},
        {"../perdemo", "_perdemo.ph"},
        {"x/../../../../../../../../tmp/korvane-escape",
         "x_.._.._.._.._.._.._.._.._tmp_korvane-escape.ph"},
        {"*?:|<>", "unnamed.ph"},
    };
    for (const HostileCase& c : cases) {
        Compilation run;
        auto model =
            test::LoadDriverModelFromText(Top(Sub("Evil", Instance("e", "0x0", "placeholder"))));
        // The name is swapped after loading because the fixture pastes names into XML text, where
        // an angle bracket would break the document. Instance and module must get the same new
        // name, or they would no longer match and compile would throw.
        SubSystemContainer* instance = test::FindInstance(model->mSubSystems.at(0), "placeholder");
        instance->setShortName(c.shortName);
        model->mComponents.at(0).ShortName = c.shortName;
        run.compile(*model);
        // The listing starts at the temporary directory, not at out, so a file that climbed two
        // levels from out/ph would still show up and break the exact comparison.
        const std::vector<fs::path> files = FilesBelow(run.temp.path());
        const std::vector<fs::path> expected = {"out/mendemo.m", "out/mendemo.men", "out/perdemo.p",
                                                "out/perdemo.per", fs::path("out/ph") / c.phFile};
        EXPECT_EQ(files, expected) << c.shortName;
        EXPECT_NE(test::ReadFile(run.out / "perdemo.p").find("%include ph/" + c.phFile + "\n"),
                  std::string::npos)
            << c.shortName;
    }
    // These targets lie outside the temporary directory, where the listing above cannot see them.
    EXPECT_FALSE(fs::exists("/tmp/korvane-escape.ph"));
    EXPECT_FALSE(fs::exists("/tmp/x.ph"));
}

}  // namespace
}  // namespace korvane
