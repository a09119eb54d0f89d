/*
 * Turns the text lines left by loading a file into findings with a line and column. A line is
 * either a validator event, reported under the schema rule, or a load exception, reported under
 * the load-failed rule; other lines are passed over. Both kinds carry their place inside the text,
 * so it is parsed out with the message_text helpers and then refined with the outline's knowledge
 * of where tags start.
 */
#include "check/check_rules.hpp"
#include "check/message_text.hpp"
#include "check/rule_ids.hpp"

namespace tessaly {

namespace {

constexpr std::string_view kLoadException = "Load architecture exception: ";

// "Warning (12, 5) in : Element 'x': This element is not expected."
bool ReadValidationEvent(const std::string& line, std::uint32_t& row, std::uint32_t& column,
                         std::string& text) {
    // The prefix is nine characters long, which is why the searches below start at 9.
    if (line.rfind("Warning (", 0) != 0) return false;
    const auto number = NumberAfter(line, "Warning (");
    if (!number) return false;
    const auto comma = line.find(", ", 9);
    const auto close = line.find(") in ", 9);
    // The comma must come before the closing bracket, or it belongs to the message and not to the
    // position.
    if (comma == std::string::npos || close == std::string::npos || comma > close) return false;
    const auto position = NumberAfter(line, ", ");
    const auto colon = line.find(": ", close);
    row = *number;
    column = position.value_or(0);
    // For the line shown above this gives row 12, column 5 and the text "Element 'x': This element
    // is not expected."; without a colon the text starts right after ") in ".
    text = colon == std::string::npos ? line.substr(close + 5) : line.substr(colon + 2);
    return true;
}

}  // namespace

// Accepts the same two forms that CheckLoadMessages reports, so a new form has to be added to
// both.
bool IsLoadMessage(const std::string& line) {
    std::uint32_t row = 0;
    std::uint32_t column = 0;
    std::string text;
    return line.rfind(kLoadException, 0) == 0 || ReadValidationEvent(line, row, column, text);
}

void CheckLoadMessages(const std::vector<std::string>& messages, const SourceOutline& outline,
                       FindingList& findings) {
    for (const std::string& line : messages) {
        std::uint32_t row = 0;
        std::uint32_t column = 0;
        std::string text;
        if (ReadValidationEvent(line, row, column, text)) {
            // The validator's column is where its parser stood; the element's own tag on that
            // line is the better place when it names one.
            if (const auto element = QuotedAfter(text, "Element ")) {
                const auto colonAt = element->find(':');
                // A prefixed name such as 'a:register' is cut to 'register' before the tag search.
                const std::string local =
                    colonAt == std::string::npos ? *element : element->substr(colonAt + 1);
                // ColumnOfTag gives 0 when the line has no such tag, and the validator's column
                // then stays.
                if (const auto tag = outline.ColumnOfTag(row, local)) column = tag;
            }
            findings.AddAt(rule::kSchema, row, column, text);
        } else if (line.rfind(kLoadException, 0) == 0) {
            std::string text(line.substr(kLoadException.size()));
            while (!text.empty() && text.back() == ' ') text.pop_back();
            // A refused number names only its line; the element that holds it starts there.
            const auto at = NumberAfter(text, " Line ");
            const auto position = NumberAfter(text, ", position ");
            const std::uint32_t tag = at ? outline.ColumnOfTag(*at, "") : 0;
            // Without a line number the finding goes to the document's first element; with a line
            // but no position, to the first tag on that line, or to column 1.
            findings.AddAt(rule::kLoadFailed, at.value_or(outline.Line(1)),
                           at ? position.value_or(tag != 0 ? tag : 1) : outline.Column(1),
                           "the file could not be read as the conversion reads it: " + text);
        }
    }
}

}  // namespace tessaly
