#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "svd/model/cpu.hpp"
#include "svd/model/peripheral.hpp"

namespace tessaly {

/// The root of an SVD file ("device").
class device {
public:
    /// Absent if not given.
    const std::optional<std::string>& m_name() const { return m_p_partnum; }
    void m_name(const std::optional<std::string>& text);
    const std::optional<std::string>& m_description() const { return m_p_description; }
    void m_description(const std::optional<std::string>& text);
    std::string m_width() const { return std::to_string(m_i_width); }
    void m_width(const std::string& text);
    /// Default register size in bits.
    std::string m_size() const { return std::to_string(m_i_size); }
    void m_size(const std::string& text);
    /// Element "access": default access of every register, as read.
    const std::optional<std::string>& m_access() const { return m_s_access; }
    void m_access(const std::string& text) { m_s_access = text; }

    /// Element "version", as read.
    std::optional<std::string> m_version;
    /// Element "vendor", as read (the first one).
    std::optional<std::string> m_vendor;
    /// Absent when the file has no "peripherals" element.
    std::optional<Peripherals> m_peripherals;
    /// The "cpu" element; absent when the file has none.
    std::optional<Cpu> m_cpu;
    /// The "processors" content as read; not used.
    std::optional<std::string> m_processors;
    std::uint32_t m_i_width = 0;
    std::uint32_t m_i_size = 0;
    std::optional<std::string> m_p_partnum;
    std::optional<std::string> m_p_description;
    std::optional<std::string> m_s_access;
};

}  // namespace tessaly
