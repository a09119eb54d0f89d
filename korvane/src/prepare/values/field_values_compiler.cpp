/*
 * Works out the texts that stand for a field's values and the column width they need, and stores
 * them in mValuesCompiled and mValuesMaxWidth. CompileField checks the bit width, looks for states
 * in the long name and then chooses by width: a narrow field gets one text for each possible
 * value, a wide one gets texts for its states alone or just the width of a mask. A value list
 * takes precedence over states found in the description.
 */
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "korvane/exception.hpp"
#include "korvane/register_fields.hpp"
#include "korvane/settings.hpp"
#include "prepare/description/utility.hpp"
#include "prepare/values/field_values_compiler.hpp"
#include "prepare/values/value_texts.hpp"
#include "text/number_text.hpp"
#include "text/utf8_text.hpp"

namespace korvane {
namespace {

using Format = QuarlinXMLCompilationSettings::BitFieldValuesFormat;

// Caps a full list at 2^6 = 64 texts.
constexpr std::int32_t kWidestFullList = 6;  // same as the settings' maxBitfieldWidth

// Counts code points rather than bytes, so accented letters do not take extra room.
std::int32_t Length(const std::string& text) {
    return static_cast<std::int32_t>(CodePointCount(text));
}

// How one field's values are spelled: width w, h hexadecimal digits.
struct ValueFormat {
    std::int32_t w;
    std::int32_t h;
    Format format;

    std::string Hex(std::uint64_t value) const {
        return "0x" + UpperHexDigits(value, static_cast<std::size_t>(std::max(h, 0)));
    }

    std::string Text(std::uint64_t value, Format as) const {
        switch (as) {
            case Format::Hexadecimal:
                return Hex(value);
            case Format::Binary:
                // The cast only carries the bits across; the converter turns them back to
                // unsigned, so a set top bit does no harm.
                return RegisterFields::ConvertIntToBinaryString(static_cast<std::int64_t>(value),
                                                                w);
            case Format::Decimal:
                break;
        }
        return std::to_string(value);
    }

    // Width that a number written by Text needs, for the values of a whole field.
    std::int32_t NumberWidth(Format as, std::uint64_t value) const {
        // Hexadecimal and binary numbers have a fixed width per field, so only decimal looks at
        // the value. For w = 6 and value 63 the results are 4, 6 and 2.
        switch (as) {
            case Format::Hexadecimal:
                return h + 2;
            case Format::Binary:
                return w;
            case Format::Decimal:
                break;
        }
        return static_cast<std::int32_t>(std::to_string(value).size());
    }
};

std::string FieldName(const Field& field) { return field.ShortName.value_or(""); }

std::int32_t CheckedWidth(const Field& field) {
    // Both ends belong to the field, so 7:4 is 4 bits wide. Signed arithmetic lets a reversed
    // range such as 3:4 come out as 0 and be rejected.
    const std::int32_t w = std::int32_t{field.mUpperRange} - std::int32_t{field.mLowerRange} + 1;
    if (w <= 0) {
        throw QuarlinXMLException("Field '" + FieldName(field) +
                                  "' has upper range value smaller than lower range value");
    }
    // Values are held in 64 bits, and the binary converter refuses more as well.
    if (w > 64) {
        throw QuarlinXMLException("Field '" + FieldName(field) + "' is wider than 64 bits (range " +
                                  field.range() + ")");
    }
    return w;
}

bool HasValueList(const Field& field) { return field.Values && !field.Values->Items.empty(); }

std::vector<Utility::State> StatesFromDescription(const Field& field, std::int32_t w,
                                                  const QuarlinXMLCompilationSettings& settings) {
    if (!settings.extractStatesFromDescriptions || !field.mLongName || HasValueList(field) ||
        !Utility::DoesDescriptionContainStates(*field.mLongName)) {
        return {};
    }
    std::vector<Utility::State> states = Utility::ExtractStatesFromDescription(*field.mLongName, w);
    // A single state is not taken as a list of choices.
    if (states.size() < 2) states.clear();
    return states;
}

// Narrow field with a value list: one text per value 0 .. 2^w - 1.
void CompileFromValueList(Field& field, const ValueFormat& fmt,
                          const QuarlinXMLCompilationSettings& settings, ValueTexts& valueTexts) {
    std::vector<FieldValuesEntry>& entries = field.Values->Items;
    const auto byValue = [](const FieldValuesEntry& a, const FieldValuesEntry& b) {
        return a.mValue < b.mValue;
    };
    // Most lists come in order; the stable sort would still take a buffer of copies.
    if (!std::is_sorted(entries.begin(), entries.end(), byValue)) {
        // Stability matters: entries with equal values must keep their written order for the
        // choice made below.
        std::stable_sort(entries.begin(), entries.end(), byValue);
    }
    // Decimal also serves as the sign that a value without an entry shows "?" instead of its
    // number.
    const Format as =
        settings.leaveEmptyValuesInteadOfDefaultInBitFields ? Format::Decimal : fmt.format;
    const std::uint32_t count = 1U << fmt.w;
    std::vector<std::string> texts;
    texts.reserve(count);
    std::int32_t widest = 0;
    auto entry = entries.begin();
    // Entries are sorted, so one forward pass is enough. With w = 2 and entries for 0, 2 and 2 the
    // texts are the first entry's, "?", the second entry's and "?". Entries beyond the field's
    // range are never reached.
    for (std::uint32_t v = 0; v < count; ++v) {
        while (entry != entries.end() && entry->mValue < v) ++entry;
        // After the stable sort the first entry of a value is the one written first: it wins.
        if (entry != entries.end() && entry->mValue == v) {
            if (settings.DontUseFieldsValuesName) {
                texts.push_back(fmt.Text(v, as));
                widest = std::max(widest, fmt.NumberWidth(as, v));
            } else {
                const ValueTexts::Text text =
                    valueTexts.Of(entry->mDescription ? std::string_view(*entry->mDescription) : "");
                // Copied into the field, which therefore does not depend on the lifetime of
                // `valueTexts`.
                texts.emplace_back(text.text);
                widest = std::max(widest, text.length);
            }
        } else if (as == Format::Decimal) {
            texts.emplace_back("?");
        } else {
            texts.push_back(fmt.Text(v, as));
            widest = std::max(widest, fmt.NumberWidth(as, v));
        }
    }
    field.mValuesCompiled = std::move(texts);
    field.mValuesMaxWidth = widest;
}

void CompileNarrow(Field& field, const ValueFormat& fmt, std::vector<Utility::State> states,
                   const QuarlinXMLCompilationSettings& settings, ValueTexts& valueTexts) {
    const std::uint32_t count = 1U << fmt.w;
    if (!states.empty()) {
        // Every value gets an entry, so none counts as missing; the states name theirs.
        std::vector<FieldValuesEntry> entries(count);
        for (std::uint32_t v = 0; v < count; ++v) {
            entries[v].mValue = v;
            entries[v].setDescription("?");
        }
        // With w = 2, hexadecimal format and the states 0 "Off" and 1 "On", the descriptions
        // become "0x0: Off", "0x1: On", "?" and "?".
        for (const Utility::State& state : states) {
            if (state.first >= count) continue;  // the extraction keeps values within the width
            entries[state.first].setDescription(fmt.Text(state.first, fmt.format) + ": " +
                                                state.second);
        }
        if (!field.Values) field.Values.emplace();
        // The generated list stays in the field, so a later compilation finds a value list and
        // does not extract the states again.
        field.Values->Items = std::move(entries);
    }
    if (HasValueList(field)) {
        CompileFromValueList(field, fmt, settings, valueTexts);
        return;
    }
    std::vector<std::string> texts;
    texts.reserve(count);
    if (settings.leaveEmptyValuesInteadOfDefaultInBitFields) {
        // One empty text per value keeps positions equal to values, while the width stays 0.
        texts.resize(count);
        field.mValuesMaxWidth = 0;
    } else {
        for (std::uint32_t v = 0; v < count; ++v) texts.push_back(fmt.Text(v, fmt.format));
        // The largest value has the most digits, so it alone decides the width: 15 for w = 4,
        // which is 2 in decimal.
        field.mValuesMaxWidth = fmt.NumberWidth(fmt.format, count - 1);
    }
    field.mValuesCompiled = std::move(texts);
}

void CompileWide(Field& field, const ValueFormat& fmt, const std::vector<Utility::State>& states) {
    if (states.empty()) {
        // Shown as a hexadecimal mask sized by the field's bytes.
        const std::int32_t bytes = (fmt.w + 7) / 8;
        // Two digits per byte up to 4 bytes, then straight to 16: a 12-bit field gets 4 and a
        // 33-bit field gets 16. mValuesCompiled stays unset.
        field.mValuesMaxWidth = bytes <= 4 ? 2 * bytes : 16;
        return;
    }
    // States are extracted only when there is no value list, so at most an empty one is dropped
    // here.
    field.Values.reset();
    std::vector<std::string> texts;
    texts.reserve(states.size());
    for (const Utility::State& state : states) {
        const std::string prefix =
            fmt.Hex(state.first) + "=" + fmt.Text(state.first, fmt.format) + ": ";
        // The prefix counts against the limit: for an 8-bit field in hexadecimal, "0x10=0x10: "
        // takes 11 characters. If no room is left, the prefix stands alone.
        std::int32_t room = static_cast<std::int32_t>(Utility::max_choice_length) - Length(prefix);
        // The binary digits of a field wider than 32 bits would leave the state no room at
        // all: its text is then cut by the rules' own limit alone.
        if (fmt.w > 32) room = static_cast<std::int32_t>(Utility::max_choice_length);
        std::string text = prefix;
        if (room > 0) {
            Utility::AppendCutSentences(text, Utility::FirstSentence(state.second, false), room);
        }
        texts.push_back(std::move(text));
    }
    field.mValuesCompiled = std::move(texts);
    // Covers the leading hexadecimal number only, not the state's text: 5 for a 12-bit field.
    field.mValuesMaxWidth = fmt.h + 2;
}

void CompileField(Field& field, const QuarlinXMLCompilationSettings& settings,
                  ValueTexts& valueTexts) {
    // Cleared first because some paths below set no texts, and those of an earlier compilation
    // must not remain.
    field.mValuesCompiled.reset();
    field.mValuesMaxWidth = 0;
    const std::int32_t w = CheckedWidth(field);
    // Digits are rounded up: 4 bits need 1, 5 bits need 2.
    const ValueFormat fmt{w, (w + 3) / 4, settings.bitfieldValuesFormat};
    std::vector<Utility::State> states = StatesFromDescription(field, w, settings);
    if (w <= kWidestFullList) {
        CompileNarrow(field, fmt, std::move(states), settings, valueTexts);
    } else {
        CompileWide(field, fmt, states);
    }
}

}  // namespace

// Stops at the first field that fails; the fields before it keep their new texts.
void CompileRegisterFields(RegisterFields& fields, const QuarlinXMLCompilationSettings& settings,
                           ValueTexts& valueTexts) {
    for (Field& field : fields.Items) CompileField(field, settings, valueTexts);
}

void RegisterFields::CompileFields(const QuarlinXMLCompilationSettings& settings) {
    // Texts are shared among this register's fields only.
    ValueTexts valueTexts;
    CompileRegisterFields(*this, settings, valueTexts);
}

std::string RegisterFields::ConvertIntToBinaryString(std::int64_t input, std::int32_t width) {
    if (width <= 0) return {};
    if (width > 64) {
        throw QuarlinXMLException("Binary value wider than 64 bits: " + std::to_string(width));
    }
    // An unsigned shift brings in zeros, so negative input is read as its bit pattern: -1 with
    // width 3 gives "111".
    const auto bits = static_cast<std::uint64_t>(input);
    std::string text(static_cast<std::size_t>(width), '0');
    for (std::int32_t k = 0; k < width; ++k) {
        // Writes the highest bit first and drops bits above `width`: 5 with width 4 gives "0101",
        // 18 gives "0010". The shift is at most 63, which the limit of 64 guarantees.
        if ((bits >> (width - 1 - k)) & 1U) text[static_cast<std::size_t>(k)] = '1';
    }
    return text;
}

}  // namespace korvane
