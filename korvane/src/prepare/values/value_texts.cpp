#include "prepare/values/value_texts.hpp"

#include <algorithm>

#include "prepare/description/plain_text.hpp"
#include "prepare/description/utility.hpp"
#include "text/utf8_text.hpp"

namespace korvane {

namespace {

bool IsAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

ValueTexts::Text ValueTexts::Of(std::string_view description) {
    auto at = mTexts.find(description);
    const bool added = at == mTexts.end();
    if (added) at = mTexts.emplace(mDescriptions.emplace_back(description), Known{}).first;
    Known& known = at->second;
    if (added) {
        std::string_view text = description;
        const std::size_t colon = text.find(':');
        if (colon != std::string_view::npos) {
            const std::string_view rest = text.substr(colon + 1);
            std::string_view sentence = Utility::FirstSentence(rest, false);
            // A value never loses its label: when the rules leave nothing («Write.»), the
            // text stays as it was, where it names anything at all.
            if (sentence.empty() && std::any_of(rest.begin(), rest.end(), IsAsciiAlnum)) {
                sentence = TrimWhiteSpace(rest);
            }
            // The sentence is a part of `rest`: when it is all of it after one blank, the
            // joined text would be the description again.
            const bool whole = rest.starts_with(' ') && sentence.data() == rest.data() + 1 &&
                               sentence.size() == rest.size() - 1;
            if (!whole) {
                mScratch.assign(text.substr(0, colon)).append(": ").append(sentence);
                text = mScratch;
            }
        }
        const std::size_t length = CodePointCount(text);
        if (length <= Utility::max_choice_length) {
            known.same = text.data() == description.data();
            if (!known.same) known.changed.assign(text);
            known.length = static_cast<std::int32_t>(length);
        } else {
            known.length = static_cast<std::int32_t>(
                Utility::AppendCutSentences(known.changed, text, Utility::max_choice_length));
        }
    }
    return {known.same ? description : std::string_view(known.changed), known.length};
}

}  // namespace korvane
