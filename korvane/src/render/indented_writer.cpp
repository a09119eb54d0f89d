/*
 * Sends text to the target chosen by the constructor. Each writing or indenting call first checks
 * for a body writer and leaves the work to it, so mDepth changes only for streams and lists. For
 * those, Line adds the blanks and passes on to Text. Targets are held by pointer and must outlive
 * the writer.
 */
#include "render/indented_writer.hpp"

#include <algorithm>
#include <ostream>

#include "korvane/double_stream_writer.hpp"
#include "render/body/line_text.hpp"

namespace korvane {
namespace {

// A negative depth gives no blanks instead of a huge unsigned count.
std::string Blanks(int count) {
    return std::string(static_cast<std::size_t>(std::max(count, 0)), ' ');
}

}  // namespace

IndentedWriter::IndentedWriter(std::ostream* first, std::ostream* second, int depth)
    : mFirst(first), mSecond(second), mDepth(depth) {}

IndentedWriter::IndentedWriter(std::vector<std::string>& lines, int depth)
    : mLines(&lines), mDepth(depth) {}

IndentedWriter::IndentedWriter(DoubleStreamWriter& body) : mBody(&body) {}

void IndentedWriter::Line(std::string_view text) {
    if (mBody != nullptr) {
        WriteBodyLine(*mBody, text);
        return;
    }
    std::string line = Blanks(mDepth);
    line += text;
    // Blanks and text go out as one string, so a list gains a single entry.
    Text(line);
}

void IndentedWriter::Text(std::string_view text) {
    if (mBody != nullptr) {
        WriteBodyText(*mBody, text);
        return;
    }
    if (mLines != nullptr) mLines->emplace_back(text);
    if (mFirst != nullptr) *mFirst << text;
    if (mSecond != nullptr) *mSecond << text;
}

void IndentedWriter::Deeper() {
    if (mBody != nullptr) {
        mBody->IncreaseIndent();
        return;
    }
    mDepth += kStep;
}

void IndentedWriter::Shallower() {
    if (mBody != nullptr) {
        mBody->DecreaseIndent();
        return;
    }
    mDepth -= kStep;
}

}  // namespace korvane
