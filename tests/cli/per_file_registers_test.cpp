// The peripheral-file reader of the test support: base lines, nested trees and repeat blocks
// of every form the writers use.

#include "support/per_file_registers.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using korvane::test::ReadPerFileRegisters;

// «group CTRL@0x1004/4: MODE[2:1] EN[0:0]»
std::vector<std::string> Read(const std::string& per) {
    // The result has one string per register, in the order the reader returns them, so the tests
    // check order as well as content.
    std::vector<std::string> lines;
    for (const auto& r : ReadPerFileRegisters(per)) {
        std::ostringstream text;
        // The tree path and its slash appear only when the register has one. std::hex stays set on
        // the stream, so std::dec must come before the size.
        text << r.keyword << " " << (r.trees.empty() ? "" : r.trees + "/") << r.name << "@0x"
             << std::uppercase << std::hex << r.address << std::dec << "/" << r.sizeBytes << ":";
        for (const auto& f : r.fields) text << " " << f.name << "[" << f.msb << ":" << f.lsb << "]";
        lines.push_back(text.str());
    }
    return lines;
}

TEST(PerFileRegisters, PlacesEachBodyAtItsBase) {
    const std::string per = R"per(autoindent.on center tree

tree "A (First)"
    base 0x1000
    group.long 0x04++0x03
        line.long 0x00 "CTRL,Control, with a comma"
            bitfld.long 0x00 1.--2. "MODE,Mode" "0: OFF,1: ON,?,?"
            hexmask.long.byte 0x00 8.--15. 1. "DATA,Data"
            newline
            eventfld.long 0x00 0. "EN,Enable" "0,1"

    rgroup.word 0x08++0x01
        line.word 0x00 "ST,Status"
    tree "CLUSTER"
        wgroup.long (0x100+0x4)++0x03
            line.long 0x00 "CR,"
    tree.end
    tree "EMPTY"
        base 0x3000
    tree.end
tree.end
tree "B"
    base 0x2000
    hgroup.byte 0x00++0x00
        hide.byte 0x00 "H,"
        in
        newline
tree.end
)per";
    // An address is the base plus the group's offset, and the size is the number after ++ plus
    // one: base 0x1000 with 0x04++0x03 gives 0x1004 and 4 bytes. CLUSTER has no base of its own
    // and keeps 0x1000, so (0x100+0x4) lands at 0x1104. The tree that sets the base is left out of
    // the path, and EMPTY, which has no group, adds no line.
    EXPECT_EQ(Read(per),
              (std::vector<std::string>{
                  "group CTRL@0x1004/4: MODE[2:1] DATA[15:8] EN[0:0]",
                  "rgroup ST@0x1008/2:", "wgroup CLUSTER/CR@0x1104/4:", "hgroup H@0x2000/1:"}));
}

TEST(PerFileRegisters, UnrollsRepeatBlocksInnerFirst) {
    const std::string per = R"per(tree "UART"
    repeat 2. (list 0. 1.) (list AD:0x1000 AD:0x2000)
        tree "UART$1"
            base $2
            group.quad 0x00++0x07
                line.quad 0x00 "DR,"
            repeat 2. (increment 0 1)(increment  0 0x20)
                tree "CH[$1]"
                    group.long ($2+0x100)++0x03
                        line.long 0x00 "CH[$1],"
                tree.end
            repeat.end
            repeat 2. (strings "A" "B" )(list 0x0 0x4 )
                group.tbyte ($2+0x10)++0x02
                    line.tbyte 0x00 "REG$1,Register $1"
                        bitfld.tbyte 0x00 0. "EN," "0,1"
            repeat.end
        tree.end
    repeat.end
tree.end
)per";
    // An inner $2 hides the outer one, whose value lives on only in the base: for CH[1] that is
    // 0x1000 + 0x20 + 0x100 = 0x1120, and for REGB 0x1000 + 0x4 + 0x10 = 0x1014. The outer block's
    // second pass repeats all five registers from 0x2000.
    EXPECT_EQ(
        Read(per),
        (std::vector<std::string>{
            "group DR@0x1000/8:", "group CH[0]/CH[0]@0x1100/4:", "group CH[1]/CH[1]@0x1120/4:",
            "group REGA@0x1010/3: EN[0:0]", "group REGB@0x1014/3: EN[0:0]",
            "group DR@0x2000/8:", "group CH[0]/CH[0]@0x2100/4:", "group CH[1]/CH[1]@0x2120/4:",
            "group REGA@0x2010/3: EN[0:0]", "group REGB@0x2014/3: EN[0:0]"}));
}

// The inputs hold, in order, an unknown statement, a repeat without its end, an end without its
// repeat, a list of one value for two passes, a group with no base, and a field with no line above
// it.
TEST(PerFileRegisters, RefusesWhatItCannotRead) {
    for (const char* per : {
             "tree \"A\"\n    base 0x0\n    group.long 0x00++0x03\n        frobnicate\n",
             "repeat 2. (increment 0 1)\n    base 0x0\n",
             "repeat.end\n",
             "repeat 2. (list 0x0)\nrepeat.end\n",
             "group.long 0x00++0x03\n    line.long 0x00 \"R,\"\n",
             "base 0x0\n    bitfld.long 0x00 0. \"F,\" \"0,1\"\n",
         }) {
        EXPECT_THROW(ReadPerFileRegisters(per), std::runtime_error) << per;
    }
}

}  // namespace
