#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "svd/model/address_block.hpp"
#include "svd/model/cluster.hpp"
#include "svd/model/interrupt.hpp"

namespace tessaly {

/// One peripheral instance ("peripheral").
class Peripheral {
public:
    const std::optional<std::string>& m_description() const { return m_p_description; }
    void m_description(const std::optional<std::string>& text);
    /// Upper case; reads "UNKN_MNEMO" if absent.
    std::string m_name() const;
    void m_name(const std::optional<std::string>& text);
    /// Absent if not given; an empty group name stays empty.
    const std::optional<std::string>& m_groupName() const { return m_p_groupName; }
    void m_groupName(const std::optional<std::string>& text);
    /// "0x" + upper-case hexadecimal over 64 bits.
    std::string m_baseaddr() const;
    void m_baseaddr(const std::string& text);
    const std::optional<std::string>& m_derivated() const { return m_p_derivated; }
    void m_derivated(const std::optional<std::string>& text);
    /// Element "size": default size in bits of the peripheral's registers; 0 when not given.
    std::string m_size() const { return std::to_string(m_i_size); }
    void m_size(const std::string& text);
    /// Element "access": default access of the peripheral's registers, as read.
    const std::optional<std::string>& m_access() const { return m_s_access; }
    void m_access(const std::string& text) { m_s_access = text; }
    std::string m_dim() const { return std::to_string(m_i_dim); }
    void m_dim(const std::string& text);
    std::string m_dimIncrement() const { return std::to_string(m_i_dimIncrement); }
    void m_dimIncrement(const std::string& text);

    /// The registers block; absent when the peripheral has none. Shared by derived peripherals.
    std::shared_ptr<Registers> m_registers;
    std::uint64_t m_i_baseaddr = 0;
    bool m_i_baseaddrSet = false;
    std::optional<std::string> m_p_derivated;
    std::optional<std::string> m_p_name;
    std::optional<std::string> m_p_groupName;
    std::optional<std::string> m_p_description;
    std::uint32_t m_i_size = 0;
    std::optional<std::string> m_s_access;
    /// Elements "addressBlock", "interrupt" and "alternatePeripheral", as read, for the checks.
    std::vector<AddressBlock> m_addressBlock;
    std::vector<Interrupt> m_interrupt;
    std::optional<std::string> m_alternatePeripheral;
    /// Position of the element among the document's elements, from 1; 0 when a stage made it.
    std::uint32_t m_i_sourceElement = 0;
    /// Array properties; the expansion stage turns an array into one peripheral per element.
    std::uint32_t m_i_dim = 0;
    std::uint32_t m_i_dimIncrement = 0;
    /// Element "dimIndex", as read.
    std::optional<std::string> m_dimIndex;
};

/// The "peripherals" element of a device.
class Peripherals {
public:
    std::vector<Peripheral> m_peripheral;
};

}  // namespace tessaly
