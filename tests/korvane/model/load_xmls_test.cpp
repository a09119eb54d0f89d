/*
 * Loads intermediate XML texts into a model and checks the tree, the generated headers, the
 * messages and the errors. The top document is loaded first and the modules follow in the order
 * given; each load is announced before it starts, and a failure ends the run with the document's
 * name in front of the message. Load fixes the device name, the notice and the time, so that
 * headers can be compared with golden files. The last tests hand over reader functions instead of
 * texts, or no message queue.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "korvane/exception.hpp"
#include "korvane/quarlin_xml.hpp"
#include "support/expect_message.hpp"
#include "support/golden.hpp"
#include "support/model_writer.hpp"

namespace korvane {
namespace {

using test::ReadFile;
using test::TestPath;

// std::tm counts years from 1900 and months from 0: 2026-02-03 is stored as tm_year 126 and tm_mon
// 1. The fields not set here stay zero.
std::tm At(int year, int month, int day, int hour, int minute, int second) {
    std::tm time{};
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    return time;
}

std::string Fixture(const std::string& name) { return ReadFile(TestPath("data/model/" + name)); }

struct Loaded {
    QuarlinXML model;
    MessageQueue messages;
};

// Fills the caller's object instead of returning one, so that after an exception the test can
// still look at the modules and messages that came before the failure.
void Load(Loaded& out, const std::vector<std::string>& xmls, const std::vector<std::string>& names,
          const std::string& top, const std::string& fileName = "perabc.p") {
    std::mutex mutex;
    out.model.LoadXMLs(xmls, names, top, "DEVA", "notice", &out.messages, &mutex, fileName,
                       At(2026, 2, 3, 7, 5, 9));
}

TEST(LoadXMLs, ReadsBothDocumentKindsIntoTheModel) {
    Loaded loaded;
    Load(loaded, {Fixture("uart_ipcore.xml")}, {"UART"}, Fixture("top.xml"));
    EXPECT_EQ(loaded.model.mName, "DEVA");
    // The top document is announced first, although the module texts come first in the argument
    // list.
    EXPECT_EQ(loaded.messages,
              (MessageQueue{"Loading top architecture 'DEVA' from intermediate format",
                            "Loading module 'UART' from intermediate format"}));
    ASSERT_EQ(loaded.model.mComponents.size(), 1u);
    // Writing the model back to XML lets one comparison cover the whole tree, not just the members
    // a test would pick out.
    test::ExpectMatchesGolden(test::ModuleDocumentText(loaded.model.mComponents[0]),
                              "golden/model/uart_ipcore_read.xml");
    test::ExpectMatchesGolden(test::TopDocumentText(loaded.model.mSubSystems, "DEVA"),
                              "golden/model/top_read.xml");
}

// An optional that holds an empty text and one that holds nothing are different results here; code
// that treats them alike would lose whether the element stood in the document.
TEST(LoadXMLs, EmptyElementsGiveEmptyTextsAndMissingOnesStayAbsent) {
    Loaded loaded;
    Load(loaded, {Fixture("uart_ipcore.xml")}, {"UART"}, Fixture("top.xml"));
    const Module& module = loaded.model.mComponents[0];
    EXPECT_FALSE(module.DerivedFrom.has_value());
    const auto& slice = *std::get<std::unique_ptr<SubModuleContainer>>(module.SubModules->Items[0]);
    const Register& cr = slice.registers->Items[0];
    const Field& mode = cr.Fields->Items[0];
    EXPECT_EQ(mode.Values->Items[1].Description(), std::optional<std::string>(""));
    EXPECT_FALSE(cr.Fields->Items[1].Values.has_value());
    EXPECT_FALSE(cr.Fields->Items[1].LongName().has_value());
    EXPECT_FALSE(slice.registers->Items[1].Fields.has_value());
    const auto& nested = *std::get<std::unique_ptr<SubModule>>(module.SubModules->Items[1]);
    const auto& empty = *std::get<std::unique_ptr<SubModuleContainer>>(nested.Items[0]);
    // A register list without entries is still present. Compare Fields of the second register
    // above, which is absent altogether.
    ASSERT_TRUE(empty.registers.has_value());
    EXPECT_TRUE(empty.registers->Items.empty());

    const auto& serial = loaded.model.mSubSystems.at(0);
    const auto& third = *std::get<std::unique_ptr<SubSystemContainer>>(serial.Items[2]);
    EXPECT_EQ(third.ShortName(), std::optional<std::string>(""));
    EXPECT_FALSE(third.LongName().has_value());
    // The base stays text in the model; it is not turned into a number.
    EXPECT_EQ(third.base, std::optional<std::string>("0xa"));
}

// The same Module element is tried in two places. The second load shows that it is read inside a
// SubSystem, so the first result comes from its place and not from its content.
TEST(LoadXMLs, ModulesDirectlyUnderTopAreNotRead) {
    const std::string module = R"(<Top Name="x"><Module id="a" base="0x1"/></Top>)";
    const std::string wrapped =
        R"(<Top Name="x"><SubSystem Name="S"><Module id="a" base="0x1"/></SubSystem></Top>)";
    Loaded bare;
    Load(bare, {}, {}, module);
    EXPECT_TRUE(bare.model.mSubSystems.empty());
    Loaded inSub;
    Load(inSub, {}, {}, wrapped);
    ASSERT_EQ(inSub.model.mSubSystems.size(), 1u);
    EXPECT_EQ(inSub.model.mSubSystems[0].Items.size(), 1u);
}

TEST(LoadXMLs, HeadersCarryTheFileNamesAndTheTime) {
    Loaded loaded;
    Load(loaded, {}, {}, R"(<Top Name="x"/>)");
    test::ExpectMatchesGolden(loaded.model.mPHeader, "golden/model/pheader.txt");
    test::ExpectMatchesGolden(loaded.model.mMHeader, "golden/model/mheader.txt");
    EXPECT_EQ(loaded.model.mSvnHeader, "//! $Id:  $");
    EXPECT_EQ(loaded.model.mConfigLine, "\n\nconfig 16. 8.\n");
}

TEST(LoadXMLs, MFileNameIsDerivedFromThePFileName) {
    struct Case {
        std::string pFile;
        std::string mFile;
    };
    // The last two characters are dropped, a leading "per" becomes "men", and ".m" is added. So
    // "perabc.p" gives "perabc", then "menabc.m", while "perabc.per" loses just "er" and gives
    // "menabc.p.m". The name "ab" is used up entirely and leaves ".m".
    const Case cases[] = {
        {"perabc.p", "menabc.m"}, {"abc.p", "abc.m"}, {"perabc.per", "menabc.p.m"}, {"ab", ".m"}};
    for (const Case& c : cases) {
        Loaded loaded;
        Load(loaded, {}, {}, R"(<Top Name="x"/>)", c.pFile);
        EXPECT_NE(loaded.model.mPHeader.find("; $Id: " + c.pFile + " 00000 2026-02-03 07:05:09Z"),
                  std::string::npos)
            << c.pFile;
        EXPECT_NE(loaded.model.mMHeader.find("; $Id: " + c.mFile + " 00000 2026-02-03 07:05:09Z"),
                  std::string::npos)
            << c.pFile;
    }
}

// Two characters are cut from the end of the name, so "ab" in the table above is the shortest
// length accepted and "p" is one too few.
TEST(LoadXMLs, TooShortPFileNameIsAnError) {
    QuarlinXML model;
    EXPECT_THROW_MSG(
        model.LoadXMLs({}, {}, R"(<Top Name="x"/>)", "DEVA", "", nullptr, nullptr, "p"),
        QuarlinXMLException, "P file name 'p' is too short: it needs at least two characters");
}

// The bad document stands between two good ones, to show both that the earlier module stays in the
// model and that the later one is not reached.
TEST(LoadXMLs, AFailingModuleKeepsTheModulesBeforeIt) {
    Loaded loaded;
    const std::string good = Fixture("uart_ipcore.xml");
    const std::string message = test::ThrownMessage<QuarlinXMLException>([&] {
        Load(loaded, {good, "<IPCore/>", good}, {"UART", "BAD", "LATER"}, Fixture("top.xml"));
    });
    // Five characters are "BAD: "; the rest of the text is left open, so the test does not depend
    // on the wording of the parse error.
    EXPECT_EQ(message.substr(0, 5), "BAD: ") << message;
    EXPECT_EQ(loaded.model.mComponents.size(), 1u);
    // BAD's own message is the last in the queue, so LATER was not even announced.
    EXPECT_EQ(loaded.messages.back(), "Loading module 'BAD' from intermediate format");
}

// The second load has no modules and an empty top document, so anything found afterwards would be
// left over from the first.
TEST(LoadXMLs, LoadingAgainStartsOver) {
    Loaded loaded;
    Load(loaded, {Fixture("uart_ipcore.xml")}, {"UART"}, Fixture("top.xml"));
    Load(loaded, {}, {}, R"(<Top Name="x"/>)");
    EXPECT_TRUE(loaded.model.mComponents.empty());
    EXPECT_TRUE(loaded.model.mSubSystems.empty());
}

// With no names given, the error falls back to the position, counted from 1; the prefix compared
// below is 19 characters long.
TEST(LoadXMLs, MissingDocumentNamesAreNumbered) {
    Loaded loaded;
    const std::string message = test::ThrownMessage<QuarlinXMLException>(
        [&] { Load(loaded, {"<IPCore/>"}, {}, R"(<Top Name="x"/>)"); });
    EXPECT_EQ(message.substr(0, 19), "IPCore document 1: ") << message;
}

// Each text is asked for once, right when its document is loaded, so that a host reading
// from disk never holds two; the model is the one that the texts give.
TEST(LoadXMLsOneAtATime, AsksForEachTextWhenItsDocumentLoads) {
    const std::vector<std::string> xmls = {Fixture("uart_ipcore.xml"), Fixture("uart_ipcore.xml")};
    const std::vector<std::string> names = {"UART", "UART2"};
    Loaded texts;
    // Loading the same input as ready texts gives the reference that the reader-based load must
    // match.
    Load(texts, xmls, names, Fixture("top.xml"));

    Loaded oneByOne;
    std::mutex mutex;
    std::vector<std::string> asked;
    // The messages sent when each text was asked for: that document's own is the last one.
    std::vector<std::size_t> messagesBefore;
    oneByOne.model.LoadXMLsOneAtATime(
        xmls.size(),
        [&](std::size_t i) {
            asked.push_back("module " + std::to_string(i));
            // Each reader notes the queue's length at the moment it is called, which ties the
            // reads to the messages in time.
            messagesBefore.push_back(oneByOne.messages.size());
            return xmls.at(i);
        },
        names,
        [&] {
            asked.push_back("top");
            messagesBefore.push_back(oneByOne.messages.size());
            return Fixture("top.xml");
        },
        "DEVA", &oneByOne.messages, &mutex, "perabc.p", At(2026, 2, 3, 7, 5, 9));
    EXPECT_EQ(asked, (std::vector<std::string>{"top", "module 0", "module 1"}));
    // One message is out when the top text is asked for, two at module 0 and three at module 1. If
    // all texts were fetched up front, the three counts would be equal.
    EXPECT_EQ(messagesBefore, (std::vector<std::size_t>{1, 2, 3}));
    EXPECT_EQ(oneByOne.messages, texts.messages);
    EXPECT_EQ(oneByOne.model.mName, "DEVA");
    EXPECT_EQ(oneByOne.model.mPHeader, texts.model.mPHeader);
    EXPECT_EQ(test::TopDocumentText(oneByOne.model.mSubSystems, "DEVA"),
              test::TopDocumentText(texts.model.mSubSystems, "DEVA"));
    ASSERT_EQ(oneByOne.model.mComponents.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(test::ModuleDocumentText(oneByOne.model.mComponents[i]),
                  test::ModuleDocumentText(texts.model.mComponents[i]));
    }
}

// The readers throw std::runtime_error, but the caller must receive a QuarlinXMLException that
// puts the document's name before the reader's own text.
TEST(LoadXMLsOneAtATime, AFailingReaderIsNamedByItsDocument) {
    const std::string good = Fixture("uart_ipcore.xml");
    struct Case {
        bool topFails;  // else the second module's reader fails
        std::string message;
        std::size_t modulesKept;
    };
    // The top document is read first, so its failure leaves no modules. When the reader fails at
    // index 1, the module at index 0 has already been loaded and stays.
    const Case cases[] = {
        {true, "DEVA: cannot read top.xml", 0},
        {false, "BAD: cannot read xml1.xml", 1},
    };
    for (const Case& c : cases) {
        QuarlinXML model;
        std::size_t laterReads = 0;
        const std::string message = test::ThrownMessage<QuarlinXMLException>([&] {
            model.LoadXMLsOneAtATime(
                3,
                [&](std::size_t i) {
                    if (i == 1) throw std::runtime_error("cannot read xml1.xml");
                    // Counts calls for documents after the failing one; the test expects none.
                    if (i > 1) ++laterReads;
                    return good;
                },
                {"UART", "BAD", "LATER"},
                [&]() -> std::string {
                    if (c.topFails) throw std::runtime_error("cannot read top.xml");
                    return Fixture("top.xml");
                },
                "DEVA", nullptr, nullptr, "perabc.p", At(2026, 2, 3, 7, 5, 9));
        });
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(model.mComponents.size(), c.modulesKept) << c.message;
        EXPECT_EQ(laterReads, 0u) << c.message;
    }
}

// Both the queue and its mutex are null, and the load must still succeed. The time argument is
// left out too, so the default is used.
TEST(LoadXMLs, WorksWithoutMessageQueue) {
    QuarlinXML model;
    model.LoadXMLs({Fixture("uart_ipcore.xml")}, {"UART"}, Fixture("top.xml"), "DEVA", "", nullptr,
                   nullptr, "perabc.p");
    EXPECT_EQ(model.mComponents.size(), 1u);
    // The real clock still yields a four-digit year and two-digit fields.
    EXPECT_NE(model.mPHeader.find("; @Changelog: 2"), std::string::npos);
}

}  // namespace
}  // namespace korvane
