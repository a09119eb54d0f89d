#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "svd/model/register.hpp"

namespace tessaly {

class ExpansionLimit;
class ExpansionWarnings;

/// A group of registers ("cluster"), possibly nested and repeated.
class Cluster {
public:
    std::string m_offset() const;
    void m_offset(const std::string& text);
    std::string m_dim() const { return std::to_string(m_i_dim); }
    void m_dim(const std::string& text);
    std::string m_dimIncrement() const { return std::to_string(m_i_dimIncrement); }
    void m_dimIncrement(const std::string& text);
    /// Element "size": default size in bits of the cluster's registers; 0 when not given.
    std::string m_size() const { return std::to_string(m_i_size); }
    void m_size(const std::string& text);
    /// Element "access": default access of the cluster's registers, as read.
    const std::optional<std::string>& m_access() const { return m_s_access; }
    void m_access(const std::string& text) { m_s_access = text; }

    /// The clusters this cluster stands for: one per array element, or one like itself. Every
    /// register, at every nesting level, is placed from the peripheral's base; `parentOffset`
    /// is the cluster's own address. Copies made here share their source's fields block. An
    /// array that cannot be expanded is kept as one cluster, with a warning that names
    /// `peripheralName`.
    std::vector<Cluster> ExpandCluster(std::int32_t parentOffset, ExpansionLimit& limit,
                                       const ExpansionWarnings& warnings,
                                       const std::string& peripheralName) const;

    std::vector<Cluster> m_cluster;
    /// Element "name", as read.
    std::optional<std::string> m_name;
    std::vector<Register> m_register;
    /// Attribute "derivedFrom", as read.
    std::optional<std::string> m_derivated;
    std::uint32_t m_i_offset = 0;
    std::uint32_t m_i_dim = 0;
    std::uint32_t m_i_dimIncrement = 0;
    std::uint32_t m_i_size = 0;
    std::optional<std::string> m_s_access;
    /// Element "alternateCluster", as read, for the checks.
    std::optional<std::string> m_alternateCluster;
    /// Position of the element among the document's elements, from 1; copies carry their
    /// source's, and 0 marks a group that the expansion made.
    std::uint32_t m_i_sourceElement = 0;
    /// Element "dimIndex", as read.
    std::optional<std::string> m_dimIndex;
};

/// The "registers" block of a peripheral; shared by peripherals that derive from it.
class Registers {
public:
    std::vector<Register> m_register;
    std::vector<Cluster> m_cluster;
};

}  // namespace tessaly
