#include "svd/stages/array_naming.hpp"

#include <iterator>
#include <stdexcept>

#include "svd/stages/expansion_limit.hpp"
#include "svd/model/number_parsing.hpp"

namespace tessaly {

namespace {

// The result is a view into the caller's text, so it is valid only as long as that text. White
// space between other characters stays, and a text of white space alone gives an empty view.
std::string_view TrimWhite(std::string_view text) {
    constexpr std::string_view kWhite = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(kWhite);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(kWhite);
    return text.substr(first, last - first + 1);
}

// The length test comes first, so a lone % at the end is ordinary text and nothing is read past
// the end.
bool IsPlaceholderAt(std::string_view text, std::size_t pos) {
    return pos + 1 < text.size() && text[pos] == '%' &&
           (text[pos + 1] == 's' || text[pos + 1] == 'S');
}

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

bool IsLetter(std::string_view text) {
    return text.size() == 1 && (IsUpper(text[0]) || (text[0] >= 'a' && text[0] <= 'z'));
}

// Whatever the number parser throws leaves as runtime_error, the type that the callers of
// ArrayIndexTexts catch to keep the array as one element.
std::uint32_t RangeBound(std::string_view text, std::string_view dimIndex,
                         std::string_view elementName) {
    try {
        return ParseDecimal32(text);
    } catch (const std::exception&) {
        throw std::runtime_error("dimIndex range '" + std::string(dimIndex) + "' of '" +
                                 std::string(elementName) + "' has a bound that is not a number");
    }
}

}  // namespace

std::vector<std::string> ArrayIndexTexts(const std::optional<std::string>& dimIndex,
                                         std::uint32_t dim, std::string_view elementName) {
    std::vector<std::string> texts;
    const std::string_view index = dimIndex ? TrimWhite(*dimIndex) : std::string_view{};
    if (!dimIndex || dimIndex->empty()) {
        texts.reserve(dim);
        for (std::uint32_t i = 0; i < dim; ++i) texts.push_back(std::to_string(i));
        return texts;
    }
    if (const auto dash = index.find('-'); dash != std::string_view::npos) {
        const std::string_view second = index.substr(dash + 1);
        if (second.find('-') != std::string_view::npos) {
            throw std::runtime_error("dimIndex range '" + std::string(index) + "' of '" +
                                     std::string(elementName) + "' is not of the form a-b");
        }
        const std::string_view lower = TrimWhite(index.substr(0, dash));
        const std::string_view upper = TrimWhite(second);
        // The format also allows a range of single letters, "C-E" for C, D and E.
        if (IsLetter(lower) && IsLetter(upper) && IsUpper(lower[0]) == IsUpper(upper[0])) {
            for (char c = lower[0]; c <= upper[0] && texts.size() < dim; ++c) {
                texts.emplace_back(1, c);
            }
        } else {
            const std::uint64_t first = RangeBound(lower, index, elementName);
            const std::uint64_t last = RangeBound(upper, index, elementName);
            // Only the texts that the array uses are made, so a wide range costs nothing.
            for (std::uint64_t n = first; n <= last && texts.size() < dim; ++n) {
                texts.push_back(std::to_string(n));
            }
        }
    } else {
        std::size_t start = 0;
        while (texts.size() < dim) {
            const auto comma = index.find(',', start);
            texts.emplace_back(TrimWhite(index.substr(start, comma - start)));
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
    }
    if (texts.size() < dim) {
        throw std::runtime_error(
            "dimIndex '" + std::string(index) + "' of '" + std::string(elementName) + "' gives " +
            std::to_string(texts.size()) + " index texts for dim " + std::to_string(dim));
    }
    return texts;
}

bool HasPlaceholder(std::string_view text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (IsPlaceholderAt(text, i)) return true;
    }
    return false;
}

std::vector<std::string> SplitAtPlaceholders(std::string_view text) {
    std::vector<std::string> pieces;
    std::string piece;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsPlaceholderAt(text, i)) {
            if (!piece.empty()) pieces.push_back(std::move(piece));
            // A moved-from string has unspecified content, so it is cleared before it collects the
            // next piece.
            piece.clear();
            ++i;
        } else {
            piece += text[i];
        }
    }
    if (!piece.empty()) pieces.push_back(std::move(piece));
    return pieces;
}

// With index 2, CH%s_CR becomes CH2_CR, both UART and UART%s become UART2, and %s alone becomes 2.
std::string ApplyNamingRule(std::string_view text, std::string_view index) {
    const std::vector<std::string> pieces = SplitAtPlaceholders(text);
    if (pieces.empty()) return std::string(index);
    if (pieces.size() == 1) return pieces.front() + std::string(index);
    std::string result = pieces.front();
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        result += index;
        result += pieces[i];
    }
    return result;
}

std::shared_ptr<const IndexTextSet> NamedArrayIndexTexts(const std::optional<std::string>& dimIndex,
                                                         std::uint32_t dim) {
    // No ExpansionLimit is charged here, so the size is bounded directly before any text is made.
    if (dim == 0 || dim > ExpansionLimit::kMaxElements) return nullptr;
    try {
        // The element name is left empty because the message of a failure is dropped below.
        std::vector<std::string> texts = ArrayIndexTexts(dimIndex, dim, "");
        return std::make_shared<const IndexTextSet>(std::make_move_iterator(texts.begin()),
                                                    std::make_move_iterator(texts.end()));
    } catch (const std::runtime_error&) {
        return nullptr;
    }
}

std::string ElementReference(const std::string& reference, const std::string& index,
                             const IndexTextSet* namedIndexTexts) {
    // A reference with a placeholder names one element per index by itself.
    if (HasPlaceholder(reference)) return ApplyNamingRule(reference, index);
    if (namedIndexTexts != nullptr && namedIndexTexts->count(index) != 0) {
        return ApplyNamingRule(reference, index);
    }
    return reference;
}

// The inserted index is not scanned again, so an index text that itself holds a placeholder cannot
// loop. Adjacent placeholders each count: %s%s with index 3 gives 33.
std::string ReplacePlaceholders(std::string_view text, std::string_view index) {
    std::string result;
    result.reserve(text.size() + index.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsPlaceholderAt(text, i)) {
            result += index;
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

}  // namespace tessaly
