#include "korvane/double_stream_writer.hpp"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

#include "text/ascii_text.hpp"

namespace korvane {
namespace {

constexpr std::int32_t kIndentStep = 4;

[[noreturn]] void RefuseIndent() { throw std::runtime_error("Negative indent."); }

std::int32_t Checked(std::int64_t value) {
    if (value < 0 || value > std::numeric_limits<std::int32_t>::max()) RefuseIndent();
    return static_cast<std::int32_t>(value);
}

// Most output is ASCII without tabs already and goes out as it is.
bool IsPlain(std::string_view s) { return s.find('\t') == std::string_view::npos && IsAscii(s); }

void WriteExpanded(std::ostream* out, std::string_view s, bool plain) {
    if (out == nullptr) return;
    if (plain) {
        out->write(s.data(), static_cast<std::streamsize>(s.size()));
        return;
    }
    std::string text;
    text.reserve(s.size() + 3 * kIndentStep);
    AppendAscii7(text, s, kIndentStep);
    *out << text;
}

void WriteBlanks(std::ostream* out, std::int32_t count) {
    if (out == nullptr || count <= 0) return;
    // Written from one row of blanks: an indent is written before every line.
    static const std::string kBlanks(64, ' ');
    for (auto left = static_cast<std::size_t>(count); left > 0;) {
        const std::size_t part = std::min(left, kBlanks.size());
        out->write(kBlanks.data(), static_cast<std::streamsize>(part));
        left -= part;
    }
}

}  // namespace

DoubleStreamWriter::DoubleStreamWriter(std::ostream* per, std::ostream* ph) : mPer(per), mPh(ph) {}

void DoubleStreamWriter::WriteIndent() {
    WriteBlanks(mPer, per_indent);
    WriteBlanks(mPh, ph_indent);
}

void DoubleStreamWriter::WriteToPHOnly(std::string_view s) { WriteExpanded(mPh, s, IsPlain(s)); }

void DoubleStreamWriter::WriteToPEROnly(std::string_view s) { WriteExpanded(mPer, s, IsPlain(s)); }

void DoubleStreamWriter::Write(std::string_view s) {
    // One check serves both streams.
    const bool plain = IsPlain(s);
    WriteExpanded(mPh, s, plain);
    WriteExpanded(mPer, s, plain);
}

void DoubleStreamWriter::WriteLine(std::string_view s) {
    const bool plain = IsPlain(s);
    // Text to expand, or one stream for both files, keeps the order of the separate writes.
    if (!plain || mPer == mPh) {
        WriteIndent();
        WriteExpanded(mPh, s, plain);
        WriteExpanded(mPer, s, plain);
        return;
    }
    // A stream write costs more than copying a line, so indent and text go out together.
    const auto writeIndented = [&](std::ostream* out, std::int32_t indent) {
        if (out == nullptr) return;
        mLine.assign(static_cast<std::size_t>(indent), ' ').append(s);
        out->write(mLine.data(), static_cast<std::streamsize>(mLine.size()));
    };
    writeIndented(mPh, ph_indent);
    writeIndented(mPer, per_indent);
}

void DoubleStreamWriter::IncreaseIndent() {
    per_indent = Checked(std::int64_t{per_indent} + kIndentStep);
    ph_indent = Checked(std::int64_t{ph_indent} + kIndentStep);
}

void DoubleStreamWriter::DecreaseIndent() {
    per_indent = Checked(std::int64_t{per_indent} - kIndentStep);
    ph_indent = Checked(std::int64_t{ph_indent} - kIndentStep);
}

void DoubleStreamWriter::setPerIndent(std::int32_t value) { per_indent = Checked(value); }

void DoubleStreamWriter::setPhIndent(std::int32_t value) { ph_indent = Checked(value); }

}  // namespace korvane
