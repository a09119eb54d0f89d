/*
 * Builds the pattern on first use in a function-local static, whose initialisation C++ makes
 * thread-safe, and lends out a raw pointer that callers must not free.
 */
#include "model/range_pattern.hpp"

#include <memory>
#include <stdexcept>

namespace korvane::model {

const pcre2_code* RangeRegex() {
    static const std::unique_ptr<pcre2_code, decltype(&pcre2_code_free)> mRangeRegex = [] {
        int error = 0;
        PCRE2_SIZE offset = 0;
        pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>("([0-9]+)[:]([0-9]+)"),
                                         PCRE2_ZERO_TERMINATED, 0, &error, &offset, nullptr);
        // Throwing leaves the static uninitialised, so the next call tries again.
        if (code == nullptr) throw std::logic_error("range pattern does not compile");
        return std::unique_ptr<pcre2_code, decltype(&pcre2_code_free)>(code, &pcre2_code_free);
    }();
    return mRangeRegex.get();
}

}  // namespace korvane::model
