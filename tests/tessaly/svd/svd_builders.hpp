#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "korvane/message_queue.hpp"
#include "korvane/settings.hpp"
#include "svd/stages/top_architecture.hpp"

namespace tessaly::test {

/// A list built by moving `items` in: a braced list would copy registers through the
/// expansion copy, which drops their fields block.
template <class T, class... Items>
std::vector<T> ListOf(Items&&... items) {
    std::vector<T> list;
    (list.push_back(std::forward<Items>(items)), ...);
    return list;
}

/// Registers moved into a list.
template <class... Items>
std::vector<Register> Regs(Items&&... items) {
    return ListOf<Register>(std::forward<Items>(items)...);
}

/// A register as the reader would bind it.
inline Register MakeRegister(const std::string& name, std::uint32_t offset,
                             std::uint32_t size = 0) {
    Register reg;
    reg.m_name(name);
    reg.m_i_offset = offset;
    reg.m_i_size = size;
    return reg;
}

/// A register array.
inline Register MakeArray(const std::string& name, std::uint32_t offset, std::uint32_t dim,
                          std::uint32_t increment, std::uint32_t size = 32) {
    Register reg = MakeRegister(name, offset, size);
    reg.m_i_dim = dim;
    reg.m_i_dimIncrement = increment;
    return reg;
}

/// A field at bits [msb:lsb].
inline Field MakeField(const std::string& name, std::uint32_t msb, std::uint32_t lsb) {
    Field field;
    field.m_name(name);
    field.m_i_msb = msb;
    field.m_i_lsb = lsb;
    return field;
}

/// Gives `reg` a fields block with `fields`.
inline Register WithFields(Register reg, std::vector<Field> fields) {
    reg.m_fields = std::make_shared<Fields>();
    reg.m_fields->m_field = std::move(fields);
    return reg;
}

/// A cluster at `offset` holding `registers`.
inline Cluster MakeCluster(const std::optional<std::string>& name, std::uint32_t offset,
                           std::vector<Register> registers, std::uint32_t dim = 0,
                           std::uint32_t increment = 0) {
    Cluster cluster;
    cluster.m_name = name;
    cluster.m_i_offset = offset;
    cluster.m_i_dim = dim;
    cluster.m_i_dimIncrement = increment;
    cluster.m_register = std::move(registers);
    return cluster;
}

/// A peripheral with a registers block.
inline Peripheral MakePeripheral(const std::string& name, std::vector<Register> registers,
                                 std::vector<Cluster> clusters = {}) {
    Peripheral peripheral;
    peripheral.m_name(name);
    peripheral.m_registers = std::make_shared<Registers>();
    peripheral.m_registers->m_register = std::move(registers);
    peripheral.m_registers->m_cluster = std::move(clusters);
    return peripheral;
}

/// An architecture over a hand-built device, with its own settings and message queue.
struct Architecture {
    korvane::QuarlinXMLCompilationSettings settings;
    korvane::MessageQueue messages;
    std::mutex mutex;
    TopArchitecture top{settings};

    explicit Architecture(std::vector<Peripheral> peripherals, std::uint32_t deviceSize = 32) {
        top.m_Top = std::make_unique<device>();
        top.m_Top->m_name(std::string("CHIP"));
        top.m_Top->m_i_size = deviceSize;
        top.m_Top->m_peripherals.emplace();
        top.m_Top->m_peripherals->m_peripheral = std::move(peripherals);
        top.messageQueueInternal = &messages;
        top.messageQueueMutexInternal = &mutex;
    }

    Peripheral& Get(std::size_t index) { return top.m_Top->m_peripherals->m_peripheral[index]; }
};

/// (name, offset) of each register, for comparing whole lists.
inline std::vector<std::pair<std::string, std::uint32_t>> Layout(
    const std::vector<Register>& registers) {
    std::vector<std::pair<std::string, std::uint32_t>> layout;
    for (const Register& reg : registers) {
        layout.emplace_back(reg.m_p_name.value_or("<none>"), reg.m_i_offset);
    }
    return layout;
}

}  // namespace tessaly::test
