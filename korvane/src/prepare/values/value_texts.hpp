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
/// descriptions come back in field after field of a module, so each is worked out once.
class ValueTexts {
public:
    struct Text {
        std::string_view text;
        std::int32_t length = 0;
    };

    /// The text shown for `description`. The cache keeps a view of `description`, which must
    /// stay in place as long as this object; the returned text is valid as long as both are.
    Text Of(std::string_view description);

private:
    struct Known {
        // Empty when the shown text is the description itself, as it mostly is.
        std::string changed;
        bool same = false;
        std::int32_t length = 0;
    };
    std::unordered_map<std::string_view, Known> mTexts;
    std::string mScratch;
};

}  // namespace korvane
