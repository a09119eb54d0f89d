#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tessaly {

/// One "addressBlock" of a peripheral, as read; only the checks use it.
class AddressBlock {
public:
    /// Elements "offset", "size" and "usage", as read.
    std::optional<std::string> m_offset;
    std::optional<std::string> m_size;
    std::optional<std::string> m_usage;
    /// Position of the element among the document's elements, from 1.
    std::uint32_t m_i_sourceElement = 0;
};

}  // namespace tessaly
