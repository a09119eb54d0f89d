#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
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
    // Keyed by views of copies of their own (descriptions may move once their module is
    // compiled); a deque keeps each copy in place.
    std::unordered_map<std::string_view, Known> mTexts;
    std::deque<std::string> mDescriptions;
    std::string mScratch;
};

}  // namespace korvane
