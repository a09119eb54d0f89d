#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvane {

/// Stateless functions that cut vendor descriptions to what fits on one line and read value
/// lists written in prose. Lengths count characters (code points), never bytes.
class Utility {
public:
    /// Longest text of a register or bit-field line (name, comma and description together).
    static constexpr std::uint32_t max_description_length = 255;
    /// Longest text of one value.
    static constexpr std::uint32_t max_choice_length = 50;

    /// One value read from a description: the value and its text.
    using State = std::pair<std::uint64_t, std::string>;

    /// The first sentence of `str`, cleaned. With `stop_at_separator_character` a value marker
    /// ("0:", "1=", "2 - ") also ends the sentence; without it only a colon after a word does.
    static std::string GetFirstSentenceFromString(std::string_view str,
                                                  bool stop_at_separator_character);
    /// As above, as the part of `str` that the sentence is.
    static std::string_view FirstSentence(std::string_view str, bool stop_at_separator_character);

    /// `str`, or a text of at most `max_length` characters cut at a space and ending in "..";
    /// 0 means no limit.
    static std::string CutSentences(std::string_view str, std::int32_t max_length);
    /// As above; a text that fits is handed back without a copy.
    static std::string CutSentences(std::string&& str, std::int32_t max_length);
    /// Appends CutSentences(str, max_length) to `out` and returns its length in characters.
    static std::size_t AppendCutSentences(std::string& out, std::string_view str,
                                          std::int32_t max_length);

    /// Drops one trailing filler word ("read", "write", "when", "note", "the", ...) and then
    /// trailing ".", " ", "-" and ":".
    static void RemoveSpecificWordsAtEnd(std::string& str);
    /// As above, as the part of `str` that is kept.
    static std::string_view WithoutWordsAtEnd(std::string_view str);

    /// The number written in `str` in one of the accepted notations ("0x1F", "8'hFF", "FFh",
    /// "4'b1010", "1010b", "b1010", "10_10", "42"); -1 when it is none (or all 64 bits are set).
    static std::int64_t ToNumber(std::string_view str);

    /// True when `str` holds at least two value markers on one line.
    static bool DoesDescriptionContainStates(std::string_view str);

    /// The values listed in `str` that fit a field of `field_width` bits (1 to 64; any other
    /// width gives none), ascending, each value once, with shortened texts.
    static std::vector<State> ExtractStatesFromDescription(std::string_view str,
                                                           std::int32_t field_width);

    /// Shortens a comma-joined list of value texts whose tail is only unnamed values ("?").
    static void ReplaceCommasWithPlaceholder(std::string& str);
    /// As above, for the list that makes up the end of `str` from index `from` on.
    static void ReplaceCommasWithPlaceholder(std::string& str, std::size_t from);
};

}  // namespace korvane
