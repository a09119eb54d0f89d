#include "convert/model_text.hpp"

#include <gtest/gtest.h>

#include <string>

#include "korvane/exception.hpp"

namespace tessaly {
namespace {

// A byte at every position of texts long and short, among plain, blank and high bytes: the
// texts are looked at in words of several bytes and a tail, and a fault may hide in either.
TEST(ModelText, EveryControlByteIsRefusedWhereverItStands) {
    for (const char filler : {'a', ' ', '\xFF'}) {
        for (std::size_t length = 1; length <= 19; ++length) {
            for (std::size_t at = 0; at < length; ++at) {
                for (const unsigned char byte : {0x00, 0x01, 0x08, 0x0B, 0x0C, 0x1F}) {
                    std::string text(length, filler);
                    text[at] = static_cast<char>(byte);
                    SCOPED_TRACE(std::to_string(length) + " " + std::to_string(at) + " " +
                                 std::to_string(byte));
                    EXPECT_THROW(CheckModelText("Description", text), korvane::QuarlinXMLException);
                }
                for (const unsigned char byte :
                     {0x09, 0x0A, 0x0D, 0x20, 0x21, 0x7F, 0x80, 0xA0, 0xFF}) {
                    std::string text(length, filler);
                    text[at] = static_cast<char>(byte);
                    SCOPED_TRACE(std::to_string(length) + " " + std::to_string(at) + " " +
                                 std::to_string(byte));
                    EXPECT_NO_THROW(CheckModelText("Description", text));
                }
            }
        }
    }
    EXPECT_NO_THROW(CheckModelText("Description", ""));
}

TEST(ModelText, TheMessageNamesTheElementAndTheByte) {
    try {
        CheckModelText("LongName", std::string("0123456789\x02") + "z");
        FAIL() << "no refusal";
    } catch (const korvane::QuarlinXMLException& e) {
        EXPECT_EQ(std::string(e.what()), "text of 'LongName' holds the control character 2");
    }
    EXPECT_EQ(CheckedModelText("ShortName", "a\tb"), "a\tb");
}

}  // namespace
}  // namespace tessaly
