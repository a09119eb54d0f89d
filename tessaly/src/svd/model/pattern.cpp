/*
 * Wraps a PCRE2 expression over UTF-8 text: the constructor compiles it once, and replacing and
 * matching reuse the result. The object owns the compiled code and frees it on destruction, so it
 * cannot be copied. Only a bad expression throws; a failed replacement returns the text unchanged,
 * and a failed match counts as no match.
 */
#include "svd/model/pattern.hpp"

#include <memory>
#include <stdexcept>

namespace tessaly {

Pattern::Pattern(std::string_view expression) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    m_code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(expression.data()), expression.size(),
                           PCRE2_UTF, &error, &offset, nullptr);
    if (m_code == nullptr) {
        throw std::logic_error("Invalid regular expression: " + std::string(expression));
    }
    // The result can be ignored, because PCRE2 falls back to its interpreter without JIT code.
    pcre2_jit_compile(m_code, PCRE2_JIT_COMPLETE);
}

Pattern::~Pattern() { pcre2_code_free(m_code); }

std::string Pattern::ReplaceAll(const std::string& text, std::string_view replacement) const {
    std::string out(text.size() + 64, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        PCRE2_SIZE length = out.size();
        const int rc = pcre2_substitute(
            m_code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0,
            PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH, nullptr, nullptr,
            reinterpret_cast<PCRE2_SPTR>(replacement.data()), replacement.size(),
            reinterpret_cast<PCRE2_UCHAR*>(out.data()), &length);
        if (rc >= 0) {
            out.resize(length);
            return out;
        }
        if (rc != PCRE2_ERROR_NOMEMORY) break;
        // The overflow flag makes PCRE2 report the needed size, terminating zero included, so the
        // second attempt has room.
        out.resize(length);
    }
    return text;
}

bool Pattern::Matches(std::string_view text) const {
    std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
        pcre2_match_data_create_from_pattern(m_code, nullptr), &pcre2_match_data_free);
    return pcre2_match(m_code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0,
                       data.get(), nullptr) >= 0;
}

}  // namespace tessaly
