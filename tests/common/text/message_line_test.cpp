/*
 * Checks that MessageLine turns a message into a single line: a run of blanks holding a line break
 * shrinks to one space, or to nothing at either end of the text.
 */
#include "text/message_line.hpp"

#include <gtest/gtest.h>

#include <string>

namespace korvane {
namespace {

struct LineCase {
    std::string in;
    std::string want;
};

TEST(MessageLine, JoinsLineBreaksAndKeepsOtherBlanks) {
    const LineCase cases[] = {
        {"Entity 'x' not defined\n", "Entity 'x' not defined"},
        {"Input is not proper UTF-8, indicate encoding !\nBytes: 0xE4 0x62\n",
         "Input is not proper UTF-8, indicate encoding ! Bytes: 0xE4 0x62"},
        {"a \r\n\t b", "a b"},
        {"\n\na\n\nb\n\n", "a b"},
        {"a\rb", "a b"},
        {"Load architecture exception: x ", "Load architecture exception: x "},
        {"  two  blanks  ", "  two  blanks  "},
        {"", ""},
        {"\n", ""},
    };
    // Blanks without a line break stay, even at the end.
    for (const LineCase& c : cases) {
        EXPECT_EQ(MessageLine(c.in), c.want) << c.in;
    }
}

}  // namespace
}  // namespace korvane
