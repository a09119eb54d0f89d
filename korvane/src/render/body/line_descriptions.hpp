#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace korvane {

/// The short descriptions of register and bit-field lines (see LineDescription), the first
/// sentence of each distinct description worked out once: a device repeats the same
/// descriptions in register after register and module after module.
class LineDescriptions {
public:
    /// Appends LineDescription(description, name) to `out`.
    void Append(std::string& out, const std::optional<std::string>& description,
                std::string_view name);

private:
    // Where the first sentence stands in its description, and its length in characters.
    struct Sentence {
        std::size_t offset = 0;
        std::size_t size = 0;
        std::size_t length = 0;
    };
    // Keyed by views of copies of their own, which a deque keeps in place.
    std::unordered_map<std::string_view, Sentence> mSentences;
    std::deque<std::string> mDescriptions;
};

}  // namespace korvane
