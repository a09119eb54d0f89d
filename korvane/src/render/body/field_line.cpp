#include "render/body/line_text.hpp"
#include "render/body/utility.hpp"
#include "korvane/double_stream_writer.hpp"
#include "korvane/field.hpp"
#include "text/ascii_text.hpp"

namespace korvane {

namespace {

// The value texts joined, with a tail of unnamed values shortened. A value text is any text
// of the input; a line break in it would split the one quoted list.
std::string ValueList(const std::optional<std::vector<std::string>>& texts) {
    std::string joined;
    if (texts) {
        std::size_t size = texts->size();
        for (const std::string& text : *texts) size += text.size();
        joined.reserve(size);
        for (std::size_t i = 0; i < texts->size(); ++i) {
            if (i != 0) joined += ',';
            AppendLineText(joined, (*texts)[i]);
        }
    }
    Utility::ReplaceCommasWithPlaceholder(joined);
    return joined;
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
    if (mEAccess == AccessType::RW_Special) {
        wr.WriteToPHOnly("//! RW_Special\n");
    } else if (mEAccess == AccessType::W_Special) {
        wr.WriteToPHOnly("//! W_Special\n");
    }

    const std::string name = ShortName.value_or("");
    const std::string upper = std::to_string(mUpperRange);
    const std::string lower = std::to_string(mLowerRange);
    const bool oneBit = mUpperRange == mLowerRange;

    if (mEAccess == AccessType::RW_EventFld && oneBit) {
        WriteBodyLine(wr, "eventfld" + size_postfix + " 0x00 " + lower + ". \"" + name + "," +
                              ToLineText(mLongName.value_or("")) + "\" \"" +
                              ValueList(mValuesCompiled) + "\"\n");
        return;
    }

    if (!mValuesCompiled) {
        const std::int32_t bytes = (static_cast<std::int32_t>(mUpperRange) - mLowerRange) / 8 + 1;
        WriteBodyLine(wr, "hexmask" + MaskWidth(size_postfix, bytes, register_size) + "0x00 " +
                              lower + ".--" + upper + ". 1. \"" + name + "," +
                              LineDescription(mLongName, name) + "\"\n");
        return;
    }

    std::string keyword = "bitfld";
    if (mEModifiedWriteValues == ModifiedWriteValuesType::OneToClear) {
        keyword = "eventfld";
    } else if (mERGAccess == RGAccessType::Read_Only) {
        keyword = "rbitfld";
    }
    const std::int32_t width = static_cast<std::int32_t>(mUpperRange) - mLowerRange + 1;
    if (!HasFullValueList(mValuesCompiled->size(), width)) keyword = "abitfld";
    const std::string description = LineDescription(mLongName, name);
    const std::string values = ValueList(mValuesCompiled);
    std::string line;
    line.reserve(keyword.size() + size_postfix.size() + name.size() + description.size() +
                 values.size() + 32);
    line.append(keyword).append(size_postfix).append(" 0x00 ").append(lower);
    if (!oneBit) line.append(".--").append(upper);
    line.append(". \"").append(name).append(",").append(description).append("\" \"");
    line.append(values).append("\"\n");
    WriteBodyLine(wr, line);
}

}  // namespace korvane
