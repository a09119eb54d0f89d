// The view pages in a real browser: headless Chromium runs each page's script from disk and
// dumps the DOM it drew; the DOM must hold every peripheral, the chosen register's bit diagram
// and fields and the family marks, and the page must have asked for nothing over the network.
#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/korvane_process.hpp"
#include "support/shared_svd.hpp"
#include "support/temp_dir.hpp"

namespace korvane::test {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The browser: $KORVANE_CHROMIUM, else Debian's chromium on the PATH.
std::string Chromium() {
    if (const char* given = std::getenv("KORVANE_CHROMIUM"); given != nullptr && *given) {
        return given;
    }
    for (const char* candidate : {"/usr/bin/chromium", "/usr/bin/chromium-browser"}) {
        if (access(candidate, X_OK) == 0) return candidate;
    }
    return "";
}

struct Shell {
    int status;
    std::string output;
};

Shell RunShell(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {-1, ""};
    std::string output;
    char buffer[65536];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    const int raw = pclose(pipe);
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, output};
}

// One headless run on a fresh profile; the network log shows every request the page made.
std::string BrowserCommand(const std::string& chromium, const fs::path& profile,
                           const std::string& what) {
    std::string command = "timeout 120 " + ShellQuoted(chromium) +
                          " --headless --disable-gpu --disable-quic --no-first-run"
                          " --disable-background-networking --disable-component-update"
                          " --disable-sync --user-data-dir=" +
                          ShellQuoted(profile.string());
    // Its sandbox refuses to start as root.
    if (geteuid() == 0) command += " --no-sandbox";
    return command + " " + what + " 2>/dev/null";
}

struct XmlFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
    void operator()(xmlXPathContext* context) const { xmlXPathFreeContext(context); }
    void operator()(xmlXPathObject* object) const { xmlXPathFreeObject(object); }
};

std::string TextOf(xmlNode* node) {
    xmlChar* text = xmlNodeGetContent(node);
    std::string out = text == nullptr ? "" : reinterpret_cast<const char*>(text);
    xmlFree(text);
    return out;
}

std::string AttributeOf(xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string out = value == nullptr ? "" : reinterpret_cast<const char*>(value);
    xmlFree(value);
    return out;
}

// A parsed document with XPath queries, for the dumped DOM (HTML) and the converter's XML.
class Document {
public:
    static Document Html(const std::string& text) {
        return Document(htmlReadMemory(
            text.data(), static_cast<int>(text.size()), nullptr, "utf-8",
            HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET | XML_PARSE_HUGE));
    }
    static Document Xml(const fs::path& path) {
        return Document(xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_HUGE));
    }

    bool Valid() const { return mDoc != nullptr; }

    std::vector<xmlNode*> Nodes(const std::string& xpath, xmlNode* at = nullptr) const {
        std::vector<xmlNode*> nodes;
        if (!mDoc) return nodes;
        const std::unique_ptr<xmlXPathContext, XmlFree> context(xmlXPathNewContext(mDoc.get()));
        if (at != nullptr) context->node = at;
        const std::unique_ptr<xmlXPathObject, XmlFree> result(
            xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(xpath.c_str()), context.get()));
        if (result && result->nodesetval) {
            for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
                nodes.push_back(result->nodesetval->nodeTab[i]);
            }
        }
        return nodes;
    }

    std::vector<std::string> Texts(const std::string& xpath, xmlNode* at = nullptr) const {
        std::vector<std::string> texts;
        for (xmlNode* node : Nodes(xpath, at)) texts.push_back(TextOf(node));
        return texts;
    }

private:
    explicit Document(xmlDoc* doc) : mDoc(doc) {}
    std::unique_ptr<xmlDoc, XmlFree> mDoc;
};

// What the converter's own documents say, independent of the page: the instances and the
// fields (name and width) of one register.
struct Expected {
    std::string device;
    std::set<std::string> instances;
    std::map<std::string, int> fieldWidths;
    int registerBits = 0;
};

Expected ConvertedDevice(const fs::path& svd, const fs::path& folder, const std::string& chosen) {
    Expected expected;
    const CommandRun run = RunKorvane("convert -q " + ShellQuoted(svd.string()) + " -o " +
                                      ShellQuoted(folder.string()));
    EXPECT_EQ(run.status, 0) << run.output;
    const Document top = Document::Xml(folder / "top.xml");
    EXPECT_TRUE(top.Valid());
    const std::vector<xmlNode*> root = top.Nodes("/Top");
    if (!root.empty()) expected.device = AttributeOf(root.front(), "Name");
    const std::string peripheral = chosen.substr(0, chosen.find('.'));
    const std::string reg = chosen.substr(chosen.find('.') + 1);
    for (xmlNode* module : top.Nodes("//Module")) {
        const std::vector<std::string> names = top.Texts("ShortName", module);
        if (names.empty()) continue;
        expected.instances.insert(names.front());
        if (names.front() != peripheral) continue;
        const Document body = Document::Xml(folder / (AttributeOf(module, "id") + ".xml"));
        for (xmlNode* r : body.Nodes("//Register[ShortName='" + reg + "']")) {
            expected.registerBits = 8 * std::atoi(AttributeOf(r, "size").c_str());
            for (xmlNode* f : body.Nodes("Fields/Field", r)) {
                const std::string range = AttributeOf(f, "range");
                const int high = std::atoi(range.c_str());
                const int low = std::atoi(range.substr(range.find(':') + 1).c_str());
                expected.fieldWidths[body.Texts("ShortName", f).front()] = high - low + 1;
            }
        }
    }
    return expected;
}

struct PageCase {
    const char* name;
    std::vector<const char*> files;
    /// The register the page is opened at: PERIPHERAL.REGISTER.
    const char* chosen;
    /// The folder of the files below the project ("examples"); empty: ../shared/svd.
    const char* folder = "";
    /// A rule of the check whose finding must stand beside the chosen register.
    const char* besideRule = "";
    /// A search, and the first result it must give.
    const char* search = "";
    const char* found = "";
};

// Named by what it is, not by its bytes, so that a failure reads the same in every build.
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class ViewInBrowser : public ::testing::TestWithParam<PageCase> {};

TEST_P(ViewInBrowser, DrawsEveryPeripheralTheChosenRegisterAndTheFamilyMarksOffline) {
    const PageCase& page = GetParam();
    if (*page.folder == '\0') KORVANE_REQUIRE_SHARED_SVD();
    const std::string chromium = Chromium();
    if (chromium.empty()) {
        GTEST_SKIP() << "chromium is not installed (apt-get install chromium, or set "
                        "KORVANE_CHROMIUM); skipping the browser test";
    }
    TempDir scratch;
    std::vector<std::string> devices;
    std::vector<Expected> expected;
    std::string inputs;
    for (const char* file : page.files) {
        const fs::path svd = *page.folder != '\0'
                                 ? fs::path(KORVANE_SOURCE_DIR) / page.folder / file
                                 : SharedSvdDir() / file;
        if (!fs::exists(svd)) GTEST_SKIP() << svd << " is absent";
        inputs += " " + ShellQuoted(svd.string());
        expected.push_back(ConvertedDevice(
            svd, scratch.path() / ("xml" + std::to_string(expected.size())), page.chosen));
        devices.push_back(expected.back().device);
    }
    const fs::path html = scratch.path() / (std::string(page.name) + ".html");
    const CommandRun view =
        RunKorvane("view -q" + inputs + " -o " + ShellQuoted(html.string()), {true, ""});
    ASSERT_EQ(view.status, 0) << view.errors;

    const std::string url = "file://" + html.string() + "#" + page.chosen;
    const fs::path netLog = scratch.path() / "net.json";
    const Shell dump = RunShell(BrowserCommand(
        chromium, scratch.path() / "profile",
        "--log-net-log=" + ShellQuoted(netLog.string()) + " --dump-dom " + ShellQuoted(url)));
    ASSERT_EQ(dump.status, 0) << "chromium failed";
    const Document dom = Document::Html(dump.output);
    ASSERT_TRUE(dom.Valid());

    // The script ran under the page's own policy and finished its first screen.
    const std::vector<xmlNode*> body = dom.Nodes("//body[contains(@class,'ready')]");
    ASSERT_EQ(body.size(), 1U) << "the page's script did not run";
    const std::string firstScreen = AttributeOf(body.front(), "data-first-screen-ms");
    RecordProperty("first_screen_ms", firstScreen);
    std::cout << page.name << ": first screen after " << firstScreen << " ms, page "
              << fs::file_size(html) << " bytes\n";

    // Every peripheral stands in the tree.
    std::set<std::string> wanted;
    for (const Expected& e : expected) wanted.insert(e.instances.begin(), e.instances.end());
    const std::vector<std::string> shown =
        dom.Texts("//ul[@id='tree']//li[@class='inst']/span[@class='label']/span[@class='name']");
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()), wanted);
    EXPECT_EQ(shown.size(), wanted.size());

    // The chosen register: one cell per bit, each field a span as wide as the field, and its
    // table of fields.
    const std::string reg = std::string(page.chosen).substr(std::string(page.chosen).find('.') + 1);
    const std::vector<xmlNode*> sections =
        dom.Nodes("//article[@class='periph']/section[@class='reg'][h3='" + reg + "']");
    ASSERT_EQ(sections.size(), 1U) << page.chosen << " is not drawn";
    const Expected& first = expected.front();
    ASSERT_FALSE(first.fieldWidths.empty()) << page.chosen << " has no fields in the conversion";
    int bits = 0;
    std::map<std::string, int> cells;
    for (xmlNode* td : dom.Nodes(".//table[@class='bits']//tr[@class='cells']/td", sections[0])) {
        const std::string span = AttributeOf(td, "colspan");
        const int width = span.empty() ? 1 : std::atoi(span.c_str());
        bits += width;
        // Bits two fields share name both.
        std::istringstream fields(AttributeOf(td, "data-field"));
        for (std::string field; fields >> field;) cells[field] += width;
    }
    EXPECT_EQ(bits, first.registerBits);
    EXPECT_EQ(cells, first.fieldWidths);
    const std::vector<std::string> rows =
        dom.Texts(".//table[@class='fields']//th[@scope='row']/text()", sections[0]);
    std::set<std::string> fieldNames;
    for (const auto& [name, width] : first.fieldWidths) fieldNames.insert(name);
    EXPECT_EQ(std::set<std::string>(rows.begin(), rows.end()), fieldNames);

    // Every finding of the check is listed, and one about the chosen register stands beside it
    // too, linked from the list.
    std::size_t findings = 0;
    for (const char* file : page.files) {
        const fs::path svd = *page.folder != '\0'
                                 ? fs::path(KORVANE_SOURCE_DIR) / page.folder / file
                                 : SharedSvdDir() / file;
        const CommandRun check = RunKorvane("check " + ShellQuoted(svd.string()), {true, ""});
        std::istringstream lines(check.output);
        for (std::string line; std::getline(lines, line);) {
            if (line.find(": error: ") != std::string::npos ||
                line.find(": warning: ") != std::string::npos) {
                ++findings;
            }
        }
    }
    EXPECT_EQ(dom.Nodes("//section[@id='findings']//tr[contains(@class,'finding')]").size(),
              findings);
    if (*page.besideRule != '\0') {
        const std::vector<std::string> beside =
            dom.Texts(".//ul[@class='findings']/li/code", sections[0]);
        EXPECT_EQ(beside, std::vector<std::string>{"[" + std::string(page.besideRule) + "]"});
        const std::string id = AttributeOf(sections[0], "id");
        EXPECT_FALSE(dom.Nodes("//section[@id='findings']//a[@href='#" + id + "']").empty());
    }

    // A peripheral that only some devices of the family have says which, on its own tree item
    // or on the nearest group around it; one that all have carries no mark.
    if (devices.size() > 1) {
        ASSERT_EQ(dom.Nodes("//select[@id='device-filter']/option").size(), devices.size() + 1);
        std::size_t marked = 0;
        for (const std::string& name : wanted) {
            std::string on;
            std::size_t count = 0;
            for (std::size_t d = 0; d < expected.size(); ++d) {
                if (expected[d].instances.count(name) == 0) continue;
                on += (on.empty() ? "only " : ", ") + devices[d];
                ++count;
            }
            const std::vector<std::string> marks = dom.Texts(
                "//li[@class='inst'][span/span[@class='name']='" + name +
                "']/ancestor-or-self::li[span/span[@class='only']][1]/span/span[@class='only']");
            if (count == expected.size()) {
                EXPECT_EQ(marks, std::vector<std::string>{}) << name;
            } else {
                EXPECT_EQ(marks, std::vector<std::string>{on}) << name;
                ++marked;
            }
        }
        EXPECT_GT(marked, 0U) << "the pair should differ in its peripherals";
    }

    // Only the browser itself asked the network for anything; a request of the page would carry
    // the page's origin as its initiator.
    const std::string log = ReadText(netLog);
    ASSERT_FALSE(log.empty()) << "chromium wrote no network log";
    std::size_t pageRequests = 0;
    const std::string key = "\"initiator\":\"";
    for (std::size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
        if (log.compare(at + key.size(), 13, "not an origin") != 0) ++pageRequests;
    }
    EXPECT_EQ(pageRequests, 0U);

    // The search finds registers by address and fields by name.
    if (*page.search != '\0') {
        const Shell searched = RunShell(BrowserCommand(
            chromium, scratch.path() / "profile-search",
            "--dump-dom " + ShellQuoted("file://" + html.string() + "#search=" + page.search)));
        const std::vector<std::string> results =
            Document::Html(searched.output).Texts("//div[@id='results']//li/a");
        ASSERT_FALSE(results.empty()) << page.search;
        EXPECT_EQ(results.front(), page.found);
    }

    // A screenshot for the people who look at the test's results.
    const fs::path artifacts = fs::path(KORVANE_TEST_ARTIFACTS_DIR);
    fs::create_directories(artifacts);
    const fs::path shot = artifacts / (std::string(page.name) + ".png");
    const Shell screenshot =
        RunShell(BrowserCommand(chromium, scratch.path() / "profile-shot",
                                "--hide-scrollbars --window-size=1000,640 --screenshot=" +
                                    ShellQuoted(shot.string()) + " " + ShellQuoted(url)));
    EXPECT_EQ(screenshot.status, 0);
    EXPECT_EQ(ReadText(shot).substr(0, 4), "\x89PNG");
}

INSTANTIATE_TEST_SUITE_P(
    SharedSvd, ViewInBrowser,
    ::testing::Values(
        PageCase{"stm32f411",
                 {"STM32F411.svd"},
                 "GPIOA.MODER",
                 "",
                 "",
                 "0x40020006",
                 "GPIOA.OTYPER (register, 0x40020004)"},
        PageCase{"rp2040",
                 {"rp2040.svd"},
                 "UART0.UARTCR",
                 "",
                 "",
                 "uartcr",
                 "UART0.UARTCR (register, 0x40034030)"},
        PageCase{"stm32f401_stm32f411", {"STM32F401.svd", "STM32F411.svd"}, "GPIOA.MODER"},
        PageCase{"xmc4500", {"XMC4500.svd"}, "PORT0.OUT"},
        PageCase{"acme_family", {"acme_mc1.svd", "acme_mc2.svd"}, "TIMER.SR", "examples"},
        PageCase{"findings", {"view_findings.svd"}, "UART0.CR", "tests/data/cli", "field-overlap"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane::test
