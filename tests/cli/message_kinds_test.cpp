/*
 * Checks the text helpers behind the command's messages, called directly with literal input. A
 * library line gets a kind from KindOf, its file's name from NamedLine, a key for grouping repeats
 * from FloodKey and, where it has one, a position from PositionOf. The later tests cover the
 * wording of errors, the quoting and layout of JSON, and the hint for a mistyped command. Tables
 * stream the input of a failing row, so that it can be told from its neighbours.
 */
#include "message_kinds.hpp"

#include <gtest/gtest.h>

#include "error_text.hpp"
#include "json_writer.hpp"
#include "subcommand_suggestion.hpp"

namespace korvane::cli {
namespace {

TEST(MessageKinds, EveryLibraryLineHasItsKind) {
    struct Case {
        const char* line;
        MessageKind kind;
    };
    const Case cases[] = {
        {"Loading top architecture 'X' from intermediate format", MessageKind::Progress},
        {"Loading module 'UART' from intermediate format", MessageKind::Progress},
        {"Validating modules...[korvane]", MessageKind::Progress},
        {"Creating output quarlin for module 'UART'...", MessageKind::Progress},
        {"Warning (3, 4) in a.svd: Element 'x': This element is not expected.",
         MessageKind::Warning},
        {"\tWarrning: Value names are oversized!", MessageKind::Warning},
        {"Warning: Empty name for module. Skipped.", MessageKind::Warning},
        {"Load architecture exception: The number '4k' is not valid. ", MessageKind::Problem},
        {"There is an Error in .m file, menu item is empty: x", MessageKind::Problem},
        // A line nobody foresaw is shown, not hidden as progress.
        {"Something new", MessageKind::Problem},
    };
    for (const auto& c : cases) EXPECT_EQ(KindOf(c.line), c.kind) << c.line;
}

TEST(MessageKinds, LinesNameTheirFileOnce) {
    struct Case {
        const char* source;
        const char* line;
        const char* named;
    };
    // The file is put in front only if the line does not hold it yet: the first row already says
    // "in dir/a.svd" and stays as it is. The leading tab and the trailing blank are dropped on the
    // way, and an empty source adds no prefix at all.
    const Case cases[] = {
        {"dir/a.svd", "Warning (3, 4) in dir/a.svd: text", "Warning (3, 4) in dir/a.svd: text"},
        {"dir/a.svd", "Warning (Device: 'A'): text", "dir/a.svd: Warning (Device: 'A'): text"},
        {"dir/a.svd", "\tWarrning: Value names are oversized!",
         "dir/a.svd: Warrning: Value names are oversized!"},
        {"dir/a.svd", "Load architecture exception: why ",
         "dir/a.svd: Load architecture exception: why"},
        {"", "Warning: Empty name for module. Skipped.",
         "Warning: Empty name for module. Skipped."},
    };
    for (const auto& c : cases) EXPECT_EQ(NamedLine(c.source, c.line), c.named) << c.line;
}

TEST(MessageKinds, FloodKeysJoinLinesThatDifferInNumbersAndExpectations) {
    const std::string a = FloodKey(
        "Warning (83, 25) in k.svd: Element 'dim': This element is not expected. Expected is one "
        "of ( size, access ).");
    // Position (97, 7) instead of (83, 25) and another list of expected elements still give the
    // same key, so such lines count as one flood.
    EXPECT_EQ(a, FloodKey("Warning (97, 7) in k.svd: Element 'dim': This element is not "
                          "expected. Expected is one of ( register, cluster )."));
    // The element's name stays in the key: 'size' must not vanish among the repeats of 'dim'.
    EXPECT_NE(a, FloodKey("Warning (97, 7) in k.svd: Element 'size': This element is not "
                          "expected. Expected is one of ( register, cluster )."));
    EXPECT_NE(a, FloodKey("Warning (83, 25) in other.svd: Element 'dim': This element is not "
                          "expected."));
}

TEST(MessageKinds, PositionsOfSchemaWarnings) {
    const auto p = PositionOf("Warning (16, 24) in a.svd: Element 'x'");
    // Must stop the test here, since p is dereferenced below.
    ASSERT_TRUE(p);
    EXPECT_EQ(p->line, 16);
    EXPECT_EQ(p->column, 24);
    // Parentheses after "Warning" are not enough. Both places have to be numbers; a readable line
    // with an unreadable column gives no position rather than half of one.
    EXPECT_FALSE(PositionOf("a.svd: Warning (Device: 'A'): text"));
    EXPECT_FALSE(PositionOf("Warning (16, x) in a.svd: text"));
}

TEST(ErrorText, PlainWordsOnce) {
    struct Case {
        const char* text;
        const char* file;
        const char* plain;
    };
    // The "ERROR: " prefix goes, the file leads unless the text names it already, and a lone quote
    // at the end is cut. Quotes inside the text, as around x in the last row, stay.
    const Case cases[] = {
        {"ERROR: Could not find file 'a.svd'.", "a.svd", "Could not find file 'a.svd'."},
        {"ERROR: In module P: bad field", "dir/a.svd", "dir/a.svd: In module P: bad field"},
        {"Cannot create output directory: Not a directory\"", "",
         "Cannot create output directory: Not a directory"},
        {"Cannot create output file 'o/x.per' for writing: No space left on device\"", "",
         "Cannot create output file 'o/x.per' for writing: No space left on device"},
        {"name \"x\" is taken", "", "name \"x\" is taken"},
    };
    for (const auto& c : cases) EXPECT_EQ(PlainErrorText(c.text, c.file), c.plain) << c.text;
}

TEST(ErrorText, FileSystemErrorsLeadWithThePath) {
    // The expected order is path, what was tried, then the message of the error code.
    const std::filesystem::filesystem_error error("cannot create directories", "out/ph",
                                                  std::make_error_code(std::errc::not_a_directory));
    EXPECT_EQ(FileSystemErrorText(error), "out/ph: cannot create directories: Not a directory");
}

TEST(JsonWriter, QuotesAreSevenBitAscii) {
    struct Case {
        std::string text;
        std::string quoted;
    };
    // Output is pure ASCII, so other characters become UTF-16 escapes. The four-byte row is
    // U+1F600: less 0x10000 that is 0xF600, whose upper ten bits 0x3D give d83d and lower ten bits
    // 0x200 give de00. A bad byte turns into ufffd and reading goes on after it, which keeps the
    // 'a'. That literal is split because 'a' is a hex digit and would join the escape.
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"a\"b\\c\n\t", "\"a\\\"b\\\\c\\n\\t\""},
        {"\x01", "\"\\u0001\""},
        {"\xC3\xA4", "\"\\u00e4\""},                 // a-umlaut
        {"\xF0\x9F\x98\x80", "\"\\ud83d\\ude00\""},  // beyond the basic plane
        {"\xFF"
         "a",
         "\"\\ufffda\""},         // no UTF-8
        {"\xC3", "\"\\ufffd\""},  // cut short
    };
    for (const auto& c : cases) EXPECT_EQ(JsonWriter::Quote(c.text), c.quoted) << c.text;
}

TEST(JsonWriter, WritesNestedDocuments) {
    JsonWriter json;
    json.beginObject();
    json.key("a");
    json.beginArray();
    json.value(1);
    json.null();
    json.endArray();
    json.key("b");
    // An object closed with nothing in it must stay on one line as {}, unlike the filled array
    // above.
    json.beginObject();
    json.endObject();
    json.key("c");
    json.value(true);
    json.endObject();
    // The writer sets commas, line breaks and two blanks per level itself; the text ends with a
    // newline after the outermost brace.
    EXPECT_EQ(json.text(),
              "{\n  \"a\": [\n    1,\n    null\n  ],\n  \"b\": {},\n  \"c\": true\n}\n");
}

TEST(SubcommandSuggestion, NearestCommandOrTheList) {
    // The first three inputs are one slip away from a command: two letters swapped, or one
    // missing. "xyzzy" is near none of them, so the whole list comes back in the order given here.
    const std::vector<std::string> known = {"build", "convert", "compile", "batch"};
    EXPECT_EQ(SuggestionFor("biuld", known), "; did you mean 'build'?");
    EXPECT_EQ(SuggestionFor("compil", known), "; did you mean 'compile'?");
    EXPECT_EQ(SuggestionFor("bach", known), "; did you mean 'batch'?");
    EXPECT_EQ(SuggestionFor("xyzzy", known), "; the commands are build, convert, compile, batch");
}

}  // namespace
}  // namespace korvane::cli
