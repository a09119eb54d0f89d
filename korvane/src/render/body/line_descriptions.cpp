#include "render/body/line_descriptions.hpp"

#include <cstdint>

#include "prepare/description/utility.hpp"
#include "render/body/line_text.hpp"
#include "text/utf8_text.hpp"

namespace korvane {

void LineDescriptions::Append(std::string& out, const std::optional<std::string>& description,
                              std::string_view name) {
    const std::string_view text = description ? std::string_view(*description) : "";
    auto at = mSentences.find(text);
    if (at == mSentences.end()) {
        const std::string_view sentence = Utility::FirstSentence(text, true);
        Sentence known;
        if (!sentence.empty()) {
            // The sentence is a part of the text; were it ever not, it is worked out per use.
            if (sentence.data() < text.data() ||
                sentence.data() + sentence.size() > text.data() + text.size()) {
                AppendLineDescription(out, description, name);
                return;
            }
            known = {static_cast<std::size_t>(sentence.data() - text.data()), sentence.size(),
                     CodePointCount(sentence)};
        }
        at = mSentences.emplace(mDescriptions.emplace_back(text), known).first;
    }
    const Sentence& known = at->second;
    const std::string_view sentence = text.substr(known.offset, known.size);
    const auto limit = static_cast<std::int32_t>(Utility::max_description_length - 1) -
                       static_cast<std::int32_t>(CodePointCount(name));
    // As Utility::AppendCutSentences, with the length known: most sentences fit as they are.
    if (limit == 0 || (limit > 0 && known.length <= static_cast<std::size_t>(limit))) {
        out.append(sentence);
        return;
    }
    Utility::AppendCutSentences(out, sentence, limit);
}

}  // namespace korvane
