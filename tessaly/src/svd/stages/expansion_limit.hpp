#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace tessaly {

/// Counts the elements that array and cluster expansion makes, so that a bad dim (or a
/// product of nested ones) ends the stage with a message instead of exhausting memory.
class ExpansionLimit {
public:
    /// The most registers, fields and clusters one device may expand into.
    static constexpr std::uint64_t kMaxElements = 4'000'000;

    /// Books `count` new elements for `what`; throws std::runtime_error beyond the limit.
    void Take(std::uint64_t count, const std::string& what) {
        if (count > kMaxElements - m_used) {
            throw std::runtime_error("Expanding '" + what + "' exceeds " +
                                     std::to_string(kMaxElements) + " array elements");
        }
        m_used += count;
    }

private:
    std::uint64_t m_used = 0;
};

}  // namespace tessaly
