#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tessaly {

/// The "cpu" element of a device, as read; only the checks use it.
class Cpu {
public:
    /// Elements "name", "revision", "endian", "nvicPrioBits" and "deviceNumInterrupts".
    std::optional<std::string> m_name;
    std::optional<std::string> m_revision;
    std::optional<std::string> m_endian;
    std::optional<std::string> m_nvicPrioBits;
    std::optional<std::string> m_deviceNumInterrupts;
    /// Position of the element among the document's elements, from 1.
    std::uint32_t m_i_sourceElement = 0;
};

}  // namespace tessaly
