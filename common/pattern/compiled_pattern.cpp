#include "pattern/compiled_pattern.hpp"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>

namespace korvane {
namespace {

// Generous for descriptions of real devices (a few KB), small enough that a pathological text
// gives up within milliseconds instead of backtracking for minutes.
constexpr std::uint32_t kMatchLimit = 1'000'000;
constexpr std::uint32_t kDepthLimit = 10'000;

std::atomic<std::size_t> gCompilations{0};

struct MatchDataDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

// One match-data block per thread, grown to the largest pattern searched on that thread.
pcre2_match_data* ThreadMatchData(std::uint32_t pairs) {
    thread_local std::unique_ptr<pcre2_match_data, MatchDataDeleter> data;
    thread_local std::uint32_t capacity = 0;
    if (!data || capacity < pairs) {
        capacity = std::max<std::uint32_t>(pairs, 16);
        data.reset(pcre2_match_data_create(capacity, nullptr));
        if (!data) {
            capacity = 0;
            throw std::bad_alloc();
        }
    }
    return data.get();
}

}  // namespace

struct CompiledPattern::Handles {
    pcre2_code* code = nullptr;
    pcre2_match_context* context = nullptr;
    std::uint32_t pairs = 1;
    bool jit = false;

    ~Handles() {
        pcre2_match_context_free(context);
        pcre2_code_free(code);
    }
};

CompiledPattern::CompiledPattern(std::string_view pattern, PatternText text)
    : mHandles(std::make_unique<Handles>()) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    const std::uint32_t options = text == PatternText::Utf8 ? PCRE2_UTF : 0;
    mHandles->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                   options, &error, &offset, nullptr);
    if (mHandles->code == nullptr) {
        PCRE2_UCHAR buffer[256];
        pcre2_get_error_message(error, buffer, sizeof buffer);
        throw std::logic_error("pattern \"" + std::string(pattern) + "\" does not compile at " +
                               std::to_string(offset) + ": " +
                               reinterpret_cast<const char*>(buffer));
    }
    gCompilations.fetch_add(1, std::memory_order_relaxed);
    // Where the JIT is not built in or refuses the pattern, the interpreter does the work.
    mHandles->jit = pcre2_jit_compile(mHandles->code, PCRE2_JIT_COMPLETE) == 0;
    std::uint32_t captures = 0;
    pcre2_pattern_info(mHandles->code, PCRE2_INFO_CAPTURECOUNT, &captures);
    mHandles->pairs = captures + 1;
    mHandles->context = pcre2_match_context_create(nullptr);
    if (mHandles->context == nullptr) throw std::bad_alloc();
    pcre2_set_match_limit(mHandles->context, kMatchLimit);
    pcre2_set_depth_limit(mHandles->context, kDepthLimit);
}

CompiledPattern::~CompiledPattern() = default;

MatchStatus CompiledPattern::Find(std::string_view subject, std::size_t start,
                                  std::span<MatchSpan> groups) const {
    if (start > subject.size()) return MatchStatus::NoMatch;
    pcre2_match_data* data = ThreadMatchData(mHandles->pairs);
    const auto text = reinterpret_cast<PCRE2_SPTR>(subject.data());
    int rc = pcre2_match(mHandles->code, text, subject.size(), start, 0, data, mHandles->context);
    // The JIT counts its limits its own way and has a small stack of its own: where it gives
    // up, the interpreter judges under the limits above, as without the JIT.
    if (mHandles->jit && rc < 0 && rc != PCRE2_ERROR_NOMATCH) {
        rc = pcre2_match(mHandles->code, text, subject.size(), start, PCRE2_NO_JIT, data,
                         mHandles->context);
    }
    if (rc == PCRE2_ERROR_NOMATCH) return MatchStatus::NoMatch;
    if (rc < 0) {
        // Match, depth and heap limits, and any other engine failure: the caller treats the
        // text as one the pattern cannot judge.
        return MatchStatus::LimitExceeded;
    }
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
    const std::size_t available = std::min<std::size_t>(groups.size(), mHandles->pairs);
    for (std::size_t k = 0; k < groups.size(); ++k) {
        if (k < available && ovector[2 * k] != PCRE2_UNSET) {
            groups[k] = {ovector[2 * k], ovector[2 * k + 1]};
        } else {
            groups[k] = {};
        }
    }
    return MatchStatus::Matched;
}

MatchStatus CompiledPattern::Find(std::string_view subject, std::size_t start,
                                  MatchSpan& whole) const {
    return Find(subject, start, std::span<MatchSpan>(&whole, 1));
}

std::string CompiledPattern::ReplaceAll(const std::string& subject,
                                        std::string_view replacement) const {
    pcre2_match_data* data = ThreadMatchData(mHandles->pairs);
    const auto substitute = [&](std::string& out, PCRE2_SIZE& length, std::uint32_t options) {
        return pcre2_substitute(
            mHandles->code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0,
            PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH | options, data,
            mHandles->context, reinterpret_cast<PCRE2_SPTR>(replacement.data()), replacement.size(),
            reinterpret_cast<PCRE2_UCHAR*>(out.data()), &length);
    };
    std::string out(subject.size() + 64, '\0');
    std::uint32_t options = 0;
    // The first attempt tells the length a too short buffer needs; the second has it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        PCRE2_SIZE length = out.size();
        int rc = substitute(out, length, options);
        // As in Find: where the JIT gives up, the interpreter judges under the limits.
        if (mHandles->jit && rc < 0 && rc != PCRE2_ERROR_NOMEMORY) {
            options = PCRE2_NO_JIT;
            length = out.size();
            rc = substitute(out, length, options);
        }
        if (rc >= 0) {
            out.resize(length);
            return out;
        }
        if (rc != PCRE2_ERROR_NOMEMORY) break;
        out.resize(length);
    }
    return subject;
}

std::size_t PatternCompilationCount() { return gCompilations.load(std::memory_order_relaxed); }

}  // namespace korvane
