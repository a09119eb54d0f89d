#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>

namespace tessaly {

/// Name to position within one scope of derivation. A repeated name is entered under the name
/// followed by its position, so a lookup finds the first element of that name.
class NameTable {
public:
    /// Enters `name` at `position`; false when the key it needs is taken already.
    bool Enter(const std::string& name, std::size_t position) {
        if (m_positions.emplace(name, position).second) return true;
        return m_positions.emplace(name + std::to_string(position), position).second;
    }

    /// The position entered under exactly `name`.
    std::optional<std::size_t> Find(const std::string& name) const {
        const auto found = m_positions.find(name);
        if (found == m_positions.end()) return std::nullopt;
        return found->second;
    }

private:
    std::unordered_map<std::string, std::size_t> m_positions;
};

}  // namespace tessaly
