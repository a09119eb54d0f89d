#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "svd/register.hpp"

namespace tessaly {

/// A group of registers ("cluster"), possibly nested and repeated.
class Cluster {
public:
    std::string m_offset() const;
    void m_offset(const std::string& text);
    std::string m_dim() const { return std::to_string(m_i_dim); }
    void m_dim(const std::string& text);
    std::string m_dimIncrement() const { return std::to_string(m_i_dimIncrement); }
    void m_dimIncrement(const std::string& text);

    std::vector<Cluster> m_cluster;
    /// Element "name", as read.
    std::optional<std::string> m_name;
    std::vector<Register> m_register;
    /// Attribute "derivedFrom", as read.
    std::optional<std::string> m_derivated;
    std::uint32_t m_i_offset = 0;
    std::uint32_t m_i_dim = 0;
    std::uint32_t m_i_dimIncrement = 0;
};

/// The "registers" block of a peripheral; shared by peripherals that derive from it.
class Registers {
public:
    std::vector<Register> m_register;
    std::vector<Cluster> m_cluster;
};

}  // namespace tessaly
