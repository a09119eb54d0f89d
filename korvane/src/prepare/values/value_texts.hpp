#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace korvane {

/// The shown text of a value description, with its length in characters: the part before the
/// first colon, then the first sentence of the rest, cut to the longest value text. The same
/// descriptions come back in field after field and module after module, so each is worked out
/// once.
class ValueTexts {
public:
    struct Text {
        std::string_view text;
        std::int32_t length = 0;
    };

    /// The text shown for `description`. The cache keeps a copy of each description it has
    /// seen; the returned text is valid as long as both `description` and this object are.
    Text Of(std::string_view description);

private:
    struct Known {
        // Empty when the shown text is the description itself, as it mostly is.
        std::string changed;
        bool same = false;
        std::int32_t length = 0;
    };
    // Found by a view, kept as a copy: descriptions may move once their module is compiled.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    std::unordered_map<std::string, Known, Hash, std::equal_to<>> mTexts;
    std::string mScratch;
};

}  // namespace korvane
