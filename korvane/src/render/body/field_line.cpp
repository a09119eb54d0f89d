#include "render/body/field_line.hpp"

#include <algorithm>

#include "korvane/double_stream_writer.hpp"
#include "korvane/field.hpp"
#include "prepare/description/utility.hpp"
#include "render/body/line_text.hpp"
#include "text/ascii_text.hpp"

namespace korvane {

namespace {

// Appends the value texts joined, with a tail of unnamed values shortened. A value text is any
// text of the input; a line break in it would split the one quoted list.
void AppendValueList(std::string& out, const std::optional<std::vector<std::string>>& texts) {
    const std::size_t from = out.size();
    if (texts) {
        const auto join = [&](void (*append)(std::string&, std::string_view)) {
            for (std::size_t i = 0; i < texts->size(); ++i) {
                if (i != 0) out += ',';
                append(out, (*texts)[i]);
            }
        };
        // Copied as they are, then looked at once: a tab or line break is rare.
        join([](std::string& joined, std::string_view text) { joined.append(text); });
        if (!IsLineTextAsItIs(std::string_view(out).substr(from))) {
            out.resize(from);
            join(AppendLineText);
        }
    }
    Utility::ReplaceCommasWithPlaceholder(out, from);
}

// Room for a whole line, so that it is allocated once: a description is cut to at most 255
// characters (of up to four bytes), values take their own size and a comma each.
std::size_t LineRoom(const std::string& postfix, std::string_view name,
                     const std::optional<std::string>& description,
                     const std::optional<std::vector<std::string>>& values) {
    constexpr std::size_t kFixedParts = 48;  // keyword, offset, bit range, quotes, line break
    std::size_t size = kFixedParts + postfix.size() + name.size();
    if (description) {
        size += std::min(description->size(), std::size_t{4} * Utility::max_description_length);
    }
    if (values) {
        size += values->size();
        for (const std::string& text : *values) size += text.size();
    }
    return size;
}

// The width part of a mask line: the register's postfix, plus the field's own width when
// it is narrower than the register.
std::string MaskWidth(const std::string& postfix, std::int32_t bytes, std::uint32_t registerSize) {
    if (bytes >= 0 && static_cast<std::uint32_t>(bytes) == registerSize) return postfix + " ";
    switch (bytes) {
        case 1:
            return postfix + ".byte ";
        case 2:
            return postfix + ".word ";
        case 3:
            return postfix + ".tbyte ";
        case 4:
            return postfix + ".long ";
        default:
            return postfix + ".quad ";
    }
}

// Whether the field has one text per possible value.
bool HasFullValueList(std::size_t count, std::int32_t width) {
    if (width < 1 || width >= 63) return false;
    return count == (std::size_t{1} << width);
}

}  // namespace

void Field::Write(const QuarlinXMLCompilationSettings& /*settings*/, DoubleStreamWriter& wr,
                  const std::string& size_postfix, std::uint32_t register_size) const {
    LineDescriptions descriptions;
    std::string line;
    WriteFieldLine(*this, wr, size_postfix, register_size, descriptions, line);
}

void WriteFieldLine(const Field& field, DoubleStreamWriter& wr, const std::string& size_postfix,
                    std::uint32_t register_size, LineDescriptions& descriptions,
                    std::string& line) {
    using AccessType = Field::AccessType;
    if (field.mEAccess == AccessType::RW_Special) {
        wr.WriteToPHOnly("//! RW_Special\n");
    } else if (field.mEAccess == AccessType::W_Special) {
        wr.WriteToPHOnly("//! W_Special\n");
    }

    const std::string_view name = field.ShortName ? std::string_view(*field.ShortName) : "";
    const std::string upper = std::to_string(field.mUpperRange);
    const std::string lower = std::to_string(field.mLowerRange);
    const bool oneBit = field.mUpperRange == field.mLowerRange;

    // Each line is built in one buffer: the description and the values are appended to it.
    line.clear();
    line.reserve(LineRoom(size_postfix, name, field.mLongName, field.mValuesCompiled));
    if (field.mEAccess == AccessType::RW_EventFld && oneBit) {
        line.append("eventfld").append(size_postfix).append(" 0x00 ").append(lower);
        line.append(". \"").append(name).append(",");
        AppendLineText(line, field.mLongName ? std::string_view(*field.mLongName) : "");
        line.append("\" \"");
        AppendValueList(line, field.mValuesCompiled);
        line.append("\"\n");
        WriteBodyLine(wr, line);
        return;
    }

    if (!field.mValuesCompiled) {
        const std::int32_t bytes =
            (static_cast<std::int32_t>(field.mUpperRange) - field.mLowerRange) / 8 + 1;
        line.append("hexmask").append(MaskWidth(size_postfix, bytes, register_size));
        line.append("0x00 ").append(lower).append(".--").append(upper).append(". 1. \"");
        line.append(name).append(",");
        descriptions.Append(line, field.mLongName, name);
        line.append("\"\n");
        WriteBodyLine(wr, line);
        return;
    }

    const char* keyword = "bitfld";
    if (field.mEModifiedWriteValues == Field::ModifiedWriteValuesType::OneToClear) {
        keyword = "eventfld";
    } else if (field.mERGAccess == Field::RGAccessType::Read_Only) {
        keyword = "rbitfld";
    }
    const std::int32_t width = static_cast<std::int32_t>(field.mUpperRange) - field.mLowerRange + 1;
    if (!HasFullValueList(field.mValuesCompiled->size(), width)) keyword = "abitfld";
    line.append(keyword).append(size_postfix).append(" 0x00 ").append(lower);
    if (!oneBit) line.append(".--").append(upper);
    line.append(". \"").append(name).append(",");
    descriptions.Append(line, field.mLongName, name);
    line.append("\" \"");
    AppendValueList(line, field.mValuesCompiled);
    line.append("\"\n");
    WriteBodyLine(wr, line);
}

}  // namespace korvane
