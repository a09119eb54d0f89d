#pragma once

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <string>
#include <string_view>

namespace tessaly {

/// A compiled PCRE2 expression; build each one once as a function-local static.
class Pattern {
public:
    explicit Pattern(std::string_view expression);
    ~Pattern();
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;

    /// Every match replaced by `replacement`, in which "$1" names a group.
    std::string ReplaceAll(const std::string& text, std::string_view replacement) const;
    /// True when the expression matches somewhere in `text`.
    bool Matches(std::string_view text) const;

private:
    pcre2_code* m_code = nullptr;
};

}  // namespace tessaly
