#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tessaly {

/// One "interrupt" of a peripheral, as read; only the checks use it.
class Interrupt {
public:
    /// Elements "name" and "value", as read.
    std::optional<std::string> m_name;
    std::optional<std::string> m_value;
    /// Position of the element among the document's elements, from 1.
    std::uint32_t m_i_sourceElement = 0;
};

}  // namespace tessaly
