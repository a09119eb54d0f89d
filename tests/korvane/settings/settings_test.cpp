/*
 * Checks the defaults of the settings, the reader for forced register types, the message of the
 * exception and the message queue. The reader gets its records as text or from a file, and what it
 * reads replaces the list in the settings object. The exception tests show which part of a cause
 * ends up in the message. The queue tests show when a line is dropped and that lines sent by one
 * thread reach another whole and in order.
 */
#include "korvane/settings.hpp"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <mutex>
#include <thread>

#include "korvane/exception.hpp"
#include "korvane/message_queue.hpp"
#include "support/expect_message.hpp"
#include "support/temp_dir.hpp"

namespace korvane {
namespace {

using Settings = QuarlinXMLCompilationSettings;

TEST(Settings, DefaultsAreThoseOfTheTable) {
    const Settings s;
    EXPECT_TRUE(s.special_element_list.empty());
    // The value is two characters, a dot and one backslash.
    EXPECT_EQ(s.outputPath, ".\\");
    EXPECT_EQ(s.outputQuarlinname, "output");
    EXPECT_EQ(s.outputPFilename, "output");
    EXPECT_EQ(s.outputPhDirectory, "output");
    EXPECT_TRUE(s.createPER);
    EXPECT_TRUE(s.createPandPHs);
    EXPECT_EQ(s.memoryClass, "");
    EXPECT_FALSE(s.leaveEmptyValuesInteadOfDefaultInBitFields);
    EXPECT_FALSE(s.DontUseFieldsValuesName);
    EXPECT_FALSE(s.openNestedTrees);
    EXPECT_FALSE(s.simpleMenu);
    EXPECT_FALSE(s.oneGroupForEachRegister);
    EXPECT_TRUE(s.adjustColumns);
    EXPECT_FALSE(s.sortTopModules);
    EXPECT_TRUE(s.sortFields);
    EXPECT_TRUE(s.sortModeDescending);
    EXPECT_FALSE(s.addSecureToMen);
    EXPECT_TRUE(s.extractStatesFromDescriptions);
    EXPECT_FALSE(s.useRepeatCommands);
    EXPECT_EQ(s.bitfieldValuesFormat, Settings::BitFieldValuesFormat::Decimal);
    EXPECT_EQ(s.inputsSize, 1);
    EXPECT_EQ(s.columnsCountInRow(), 3u);
    EXPECT_EQ(s.maxBitfieldWidth(), 6u);
}

TEST(Settings, MemoryClassString) {
    Settings s;
    // An empty class gives an empty text and not a lone colon; the colon comes only with a name.
    EXPECT_EQ(s.memoryClassString(), "");
    s.memoryClass = "SD";
    EXPECT_EQ(s.memoryClassString(), "SD:");
}

TEST(Settings, ZeroColumnsIsRefusedAndKeepsTheOldValue) {
    Settings s;
    // 2 is not the default of 3, so the check after the exception can tell a kept value from one
    // that was reset.
    s.setColumnsCountInRow(2);
    EXPECT_THROW_MSG(s.setColumnsCountInRow(0), QuarlinXMLException,
                     "maxColumnsCountInRow cannot be zero");
    EXPECT_EQ(s.columnsCountInRow(), 2u);
    s.setColumnsCountInRow(6);
    EXPECT_EQ(s.columnsCountInRow(), 6u);
}

TEST(SpecialElement, FullAndClear) {
    // The register comes before the module here, while the text format and the expected records
    // put the module first.
    Settings::special_element e("DR", "UART0", "hidden");
    EXPECT_TRUE(e.is_full());
    e.new_type.clear();
    EXPECT_FALSE(e.is_full());
    e.Clear();
    // The joined text is empty only if each of the three members is.
    EXPECT_EQ(e.name + e.module + e.new_type, "");
}

struct SpecialCase {
    const char* name;
    const char* text;
    std::vector<std::array<const char*, 3>> want;  // module, register, type
};

// Named by what it is, not by its bytes, so that a failure reads the same in every build.
void PrintTo(const SpecialCase& c, std::ostream* os) { *os << c.name; }

class SpecialDeserialize : public ::testing::TestWithParam<SpecialCase> {};

TEST_P(SpecialDeserialize, Records) {
    Settings s;
    // An entry from before the call. If the reader appended to the list, the size check would
    // fail, even for the empty text.
    s.special_element_list.emplace_back("old", "old", "old");
    s.Special_deserializeText(GetParam().text);
    // Has to be an ASSERT: with a shorter list the loop below would read past its end.
    ASSERT_EQ(s.special_element_list.size(), GetParam().want.size());
    for (std::size_t i = 0; i < GetParam().want.size(); ++i) {
        EXPECT_EQ(s.special_element_list[i].module, GetParam().want[i][0]);
        EXPECT_EQ(s.special_element_list[i].name, GetParam().want[i][1]);
        EXPECT_EQ(s.special_element_list[i].new_type, GetParam().want[i][2]);
    }
}

// A record counts once its type is read. A new module tag before that drops the unfinished record,
// as with A and R in the second row, and of two register tags the first one holds. Line breaks
// between the tags make no difference, and the quoted values keep their spaces and case.
INSTANTIATE_TEST_SUITE_P(
    Table, SpecialDeserialize,
    ::testing::Values(
        SpecialCase{"TwoRecordsInOrder",
                    "<module=\"UART0\">\n<register name=\"DR\">\n<type=\"hidden\">\n"
                    "<module=\"SPI1\"><register name=\"CR1\"><type=\"w\">",
                    {{"UART0", "DR", "hidden"}, {"SPI1", "CR1", "w"}}},
        SpecialCase{
            "RecordWithoutTypeIsSkipped",
            "<module=\"A\"><register name=\"R\">\n<module=\"B\"><register name=\"S\"><type=\"h\">",
            {{"B", "S", "h"}}},
        SpecialCase{"SecondRegisterTagIgnored",
                    "<module=\"A\"><register name=\"R1\"><register name=\"R2\"><type=\"h\">",
                    {{"A", "R1", "h"}}},
        SpecialCase{"LeadingCommentLine",
                    "; forced registers\n<module=\"A\"><register name=\"R\"><type=\"w\">",
                    {{"A", "R", "w"}}},
        SpecialCase{"ValuesVerbatim",
                    "<module=\" a \"><register name=\"r x\"><type=\"Write\">",
                    {{" a ", "r x", "Write"}}},
        SpecialCase{"Empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpecialDeserializeFile, MissingFileEmptiesTheList) {
    Settings s;
    s.special_element_list.emplace_back("a", "b", "c");
    // A file that cannot be found raises no exception, yet the entries from before are gone.
    s.Special_deserialize("/nonexistent/special.txt");
    EXPECT_TRUE(s.special_element_list.empty());
}

TEST(SpecialDeserializeFile, ReadsUtf16WithByteOrderMark) {
    test::TempDir dir;
    const auto path = dir.path() / "special.txt";
    const std::string ascii = "<module=\"M\"><register name=\"R\"><type=\"h\">";
    // FF FE marks UTF-16 in little-endian order, so each ASCII character follows as its own byte
    // and then a zero: "<" becomes 3C 00.
    std::string utf16 = "\xFF\xFE";
    for (char c : ascii) {
        utf16 += c;
        utf16 += '\0';
    }
    // The stream is a temporary and closes at the end of the statement, so the bytes are in the
    // file before it is read below. Binary mode writes them unchanged.
    std::ofstream(path, std::ios::binary) << utf16;
    Settings s;
    s.Special_deserialize(path.string());
    ASSERT_EQ(s.special_element_list.size(), 1u);
    EXPECT_EQ(s.special_element_list[0].module, "M");
}

TEST(SpecialDeserializeFile, MalformedRecordThrowsAndKeepsEarlierEntries) {
    Settings s;
    // The text breaks off inside the second register name. The record of module A was complete by
    // then and stays, so after the exception a caller finds a partly filled list.
    EXPECT_THROW(s.Special_deserializeText("<module=\"A\"><register name=\"R\"><type=\"h\">"
                                           "<module=\"B\"><register name=\"S"),
                 QuarlinXMLException);
    ASSERT_EQ(s.special_element_list.size(), 1u);
    EXPECT_EQ(s.special_element_list[0].module, "A");
}

TEST(Exception, MessageWithoutCauseIsTheText) {
    EXPECT_EQ(QuarlinXMLException("UART: bad document").Message, "UART: bad document");
}

TEST(Exception, WhatIsTheMessageAlsoAfterAChange) {
    QuarlinXMLException e(std::runtime_error("plain"), "UART: bad document");
    const std::exception& general = e;
    EXPECT_STREQ(general.what(), "UART: bad document");
    // Message can be assigned from outside, so what() has to give the present text and not one
    // stored at construction. The call goes through the base class, as in a general catch block.
    e.Message = "UART: other";
    EXPECT_STREQ(general.what(), "UART: other");
}

TEST(Exception, WrappedCauseIsAppendedInBraces) {
    try {
        try {
            throw std::runtime_error("value too long");
        } catch (...) {
            // throw_with_nested attaches the exception being handled, so it has to be called
            // inside the catch block. The outer text "reading failed" does not appear in the
            // expected message; only the nested one does.
            std::throw_with_nested(std::runtime_error("reading failed"));
        }
    } catch (const std::exception& cause) {
        EXPECT_EQ(QuarlinXMLException(cause, "UART: bad document").Message,
                  "UART: bad document{{value too long}}");
    }
    // A cause with nothing nested in it adds nothing, not even its own text.
    EXPECT_EQ(QuarlinXMLException(std::runtime_error("plain"), "UART: bad document").Message,
              "UART: bad document");
}

TEST(MessageQueue, AbsentQueueOrMutexDropsTheLine) {
    MessageQueue queue;
    std::mutex mutex;
    // Queue and mutex are both needed; with either one null the call returns without effect, so a
    // caller who wants no messages can pass null.
    SendMessage("dropped", nullptr, &mutex);
    SendMessage("dropped", &queue, nullptr);
    SendMessage("kept", &queue, &mutex);
    EXPECT_EQ(queue, MessageQueue{"kept"});
}

TEST(MessageQueue, ConcurrentReaderSeesWholeLines) {
    MessageQueue queue;
    std::mutex mutex;
    std::vector<std::string> drained;
    std::thread writer([&] {
        for (int i = 0; i < 1000; ++i) SendMessage("line " + std::to_string(i), &queue, &mutex);
    });
    while (drained.size() < 1000) {
        // Copying and clearing happen under one lock; a line sent between the two steps would
        // otherwise be cleared without being copied. The lock ends with each round, which lets the
        // writer in again. Only this thread touches drained, so the loop condition needs no lock.
        std::lock_guard<std::mutex> lock(mutex);
        drained.insert(drained.end(), queue.begin(), queue.end());
        queue.clear();
    }
    writer.join();
    // Line i must be at position i, so this checks the order as well as the text.
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(drained[i], "line " + std::to_string(i));
}

}  // namespace
}  // namespace korvane
