#include "svd/svd_text.hpp"

#include <gtest/gtest.h>

#include <string>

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

TEST(SvdText, AssemblyInsertsTheDeclarationsAfterTheFirstLineAndMendsTheBasePrefix) {
    const std::string text = AssembleSvdText(
        "<?xml version=\"1.0\"?>\r\n<device><baseAddress>0X10</baseAddress>"
        "<size>0X20</size><baseAddress> 0X30</baseAddress></device>");
    const std::string head = "<?xml version=\"1.0\"?>\n\n" + std::string(HTML_ENTITIES);
    EXPECT_EQ(text, head +
                        "<device><baseAddress>0x10</baseAddress><size>0X20</size>"
                        "<baseAddress> 0X30</baseAddress></device>\n\n");
    EXPECT_EQ(SvdFileLine(1), 1);
    EXPECT_EQ(SvdFileLine(243), 2);
    EXPECT_EQ(SvdFileLine(300), 59);
}

}  // namespace
}  // namespace tessaly
