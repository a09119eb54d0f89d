#include "svd/read/svd_text.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.hpp"

namespace tessaly {
namespace {

TEST(HtmlEntities, DeclaresExactlyTheListedSet) {
    const std::string text(HTML_ENTITIES);
    EXPECT_EQ(COUNT_OF_ENTITIES, 240u);
    EXPECT_EQ(text.rfind("<!DOCTYPE device [\n    <!ENTITY amp \"&#38;\">\n    <!ENTITY lt "
                         "\"&#60;\">\n    <!ENTITY gt \"&#62;\">\n",
                         0),
              0u);
    EXPECT_EQ(text.substr(text.size() - 3), "]>\n");
    std::size_t declarations = 0;
    for (auto at = text.find("<!ENTITY "); at != std::string::npos;
         at = text.find("<!ENTITY ", at + 1)) {
        ++declarations;
    }
    EXPECT_EQ(declarations, 238u);
    for (const char* present : {" auml \"&#228;\"", " deg \"&#176;\"", " euro \"&#8364;\"",
                                " nbsp \"&#160;\"", " forall \"&#8704;\"", " OElig \"&#338;\""}) {
        EXPECT_NE(text.find(present), std::string::npos) << present;
    }
    for (const char* absent :
         {" middot ", " alefsym ", " dArr ", " frasl ", " hArr ", " image ", " lArr ", " lang ",
          " rArr ", " rang ", " real ", " uArr ", " weierp ", " quot ", " apos "}) {
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;
    }
}

// The line of HTML_ENTITIES that declares `name`, with its line feed.
std::string DeclarationLine(const std::string& name) {
    const std::string text(HTML_ENTITIES);
    const std::size_t at = text.find("    <!ENTITY " + name + " ");
    EXPECT_NE(at, std::string::npos) << name;
    return text.substr(at, text.find('\n', at) + 1 - at);
}

struct DeclarationsCase {
    std::string text;
    std::vector<std::string> declared;  // in the order of HTML_ENTITIES
};

// Exactly the entities a file refers to are declared, each on its own line of
// HTML_ENTITIES; every other declaration leaves an empty line, so the lines still count.
TEST(SvdText, EntitiesAreDeclaredWhereTheFileRefersToThem) {
    const DeclarationsCase cases[] = {
        {"<device><name>plain</name></device>", {}},
        {"a &lt; b &amp;&amp; c", {"amp", "lt"}},
        {"Gr&auml;tz at 25&deg;, &euro;&nbsp;&sup2;", {"nbsp", "deg", "sup2", "auml", "euro"}},
        {"<d x=\"&Omega;\">&omega;</d>", {"Omega", "omega"}},
        // Not references to a listed entity: no name, no end, unknown or in another case.
        {"& ; &; &auml &AUML; &middot; &#228; &#x3A9; &euml", {}},
        {"&amp;auml;", {"amp"}},
        {"ends with &gt;", {"gt"}},
        {"ends with &", {}},
        {"ends with &gt", {}},
    };
    const std::string all(HTML_ENTITIES);
    for (const DeclarationsCase& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string declarations = EntityDeclarationsFor(c.text);
        std::string want = "<!DOCTYPE device [\n";
        for (const std::string& name : c.declared) want += DeclarationLine(name);
        want += "]>\n";
        std::string kept;
        std::size_t lineFeeds = 0;
        for (std::size_t at = 0; at < declarations.size();) {
            const std::size_t end = declarations.find('\n', at);
            ASSERT_NE(end, std::string::npos);
            ++lineFeeds;
            if (end > at) {
                const std::string line = declarations.substr(at, end + 1 - at);
                EXPECT_NE(all.find(line), std::string::npos) << line;
                kept += line;
            }
            at = end + 1;
        }
        EXPECT_EQ(kept, want);
        EXPECT_EQ(lineFeeds, COUNT_OF_ENTITIES);
    }
    EXPECT_EQ(DeclarationLine("auml"), "    <!ENTITY auml \"&#228;\">\n");
}

struct AssemblyCase {
    std::string name;
    std::string file;
    std::string before;  // the text before the declarations
    std::string after;   // the text after them, up to the final "\n\n"
    // Lines of the assembled text and the file lines they stand for.
    std::vector<std::pair<int, int>> lines;
};

// The declarations go right before the root element wherever it starts; blanks after them
// keep the root element's column, and the map leads back to the file's own lines.
TEST(SvdText, AssemblyPutsTheDeclarationsBeforeTheRootElement) {
    const AssemblyCase cases[] = {
        {"declaration on its own line",
         "<?xml version=\"1.0\"?>\r\n<device>\r\n<baseAddress>0X10</baseAddress>\r\n</device>",
         "<?xml version=\"1.0\"?>\r\n\n",
         "<device>\r\n<baseAddress>0X10</baseAddress>\r\n</device>",
         {{1, 1}, {243, 2}, {245, 4}, {246, 4}, {300, 4}}},
        {"root element first",
         "<device>\n<name/></device>",
         "\n",
         "<device>\n<name/></device>",
         {{242, 1}, {243, 2}}},
        {"root after the declaration on one line",
         "<?xml version=\"1.0\"?><device/>",
         "<?xml version=\"1.0\"?>\n",
         std::string(21, ' ') + "<device/>",
         {{1, 1}, {242, 1}}},
        {"comments and instructions first",
         "<?xml version=\"1.0\"?>\n<!-- a <b> -->\n<?pi x?> <device/>\n<x/>",
         "<?xml version=\"1.0\"?>\n<!-- a <b> -->\n<?pi x?> \n",
         std::string(9, ' ') + "<device/>\n<x/>",
         {{2, 2}, {3, 3}, {244, 3}, {245, 4}}},
        {"characters, not bytes, before the root",
         "<!--\xC3\xA4-->  <device/>",
         "<!--\xC3\xA4-->  \n",
         std::string(10, ' ') + "<device/>",
         {{242, 1}}},
    };
    // Line feeds are counted a block at a time: hundreds of lines before and after the root.
    std::string comments, items;
    for (int i = 0; i < 300; ++i) {
        comments += "<!-- c -->\n";
        items += "<x/>\n";
    }
    const std::string decl = "<?xml version=\"1.0\"?>\n";
    const AssemblyCase manyLines{
        "hundreds of lines",
        decl + comments + "<device>\n" + items + "</device>",
        decl + comments + "\n",
        "<device>\n" + items + "</device>",
        {{301, 301}, {302, 302}, {543, 302}, {544, 303}, {844, 603}, {900, 603}}};
    std::vector<AssemblyCase> all(std::begin(cases), std::end(cases));
    all.push_back(manyLines);
    for (const AssemblyCase& c : all) {
        SCOPED_TRACE(c.name);
        const AssembledSvdText assembled = AssembleSvdText(c.file);
        EXPECT_EQ(assembled.text, c.before + EntityDeclarationsFor(c.file) + c.after + "\n\n");
        // The parser reads the same text in pieces, the file's text left where it is.
        const SvdAssembly plan = PlanSvdAssembly(c.file);
        const SvdInput input = plan.Input(c.file);
        ASSERT_EQ(input.size(), assembled.text.size());
        for (const std::size_t length : {std::size_t{1}, std::size_t{7}, std::size_t{512}}) {
            std::string joined, scratch;
            for (std::size_t at = 0; at < input.size(); at += length) {
                joined.append(input.Piece(at, length, scratch));
            }
            EXPECT_EQ(joined, assembled.text) << "pieces of " << length;
        }
        for (const auto& [line, fileLine] : c.lines) {
            EXPECT_EQ(assembled.lines.FileLine(line), fileLine) << "assembled line " << line;
        }
    }
}

TEST(SvdText, LoneCarriageReturnsAreMendedIntoLineFeedsForTheParserOnly) {
    korvane::test::TempDir dir;
    const auto path = dir.path() / "chip.svd";
    const std::string file = "<a>\r<b/>\r\n<c/>\r\r\n</a>\r";
    std::ofstream(path, std::ios::binary) << file;
    std::string text = ReadSvdFileText(path.string());
    EXPECT_EQ(text, file);
    MendLoneCarriageReturns(text);
    EXPECT_EQ(text, "<a>\n<b/>\r\n<c/>\n\r\n</a>\n");
    // Only carriage returns before line feeds: the text stays as it is; one lone return
    // after many of them is still found.
    std::string crlf;
    for (int i = 0; i < 100; ++i) crlf += "<b/>\r\n";
    text = crlf;
    MendLoneCarriageReturns(text);
    EXPECT_EQ(text, crlf);
    text = crlf + "<b/>\r<c/>";
    MendLoneCarriageReturns(text);
    EXPECT_EQ(text, crlf + "<b/>\n<c/>");
}

}  // namespace
}  // namespace tessaly
