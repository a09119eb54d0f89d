/*
 * Turns an optional description into its first sentence, cut to the room that a name leaves on the
 * line, and passes finished text on to the double writer.
 */
#include "render/body/line_text.hpp"

#include "korvane/double_stream_writer.hpp"
#include "prepare/description/utility.hpp"
#include "text/utf8_text.hpp"

namespace korvane {

std::string LineDescription(const std::optional<std::string>& description, std::string_view name) {
    std::string out;
    AppendLineDescription(out, description, name);
    return out;
}

void AppendLineDescription(std::string& out, const std::optional<std::string>& description,
                           std::string_view name) {
    // Signed arithmetic lets a name longer than the maximum give a negative limit instead of
    // wrapping to a huge one.
    const auto limit = static_cast<std::int32_t>(Utility::max_description_length - 1) -
                       static_cast<std::int32_t>(CodePointCount(name));
    Utility::AppendCutSentences(
        out, Utility::FirstSentence(description ? std::string_view(*description) : "", true),
        limit);
}

void WriteBodyLine(DoubleStreamWriter& wr, std::string_view text) {
    wr.WriteLine(text);
}

void WriteBodyText(DoubleStreamWriter& wr, std::string_view text) { wr.Write(text); }

}  // namespace korvane
