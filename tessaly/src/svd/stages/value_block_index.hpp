#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "svd/model/device.hpp"

namespace tessaly {

/// Every value block of the device as the description holds it, with the register and the
/// peripheral it belongs to, so that a plain name can be looked up beyond its own field.
/// Array copies share their blocks, so each block object is entered once.
class ValueBlockIndex {
public:
    /// An index of no blocks.
    ValueBlockIndex() = default;
    /// Indexes the blocks of every peripheral's own registers and clusters, nested ones too.
    explicit ValueBlockIndex(device& top);

    /// Whether any of those blocks derives from a plain name (one without a dot); only such a
    /// block is ever looked up.
    static bool AnyPlainReference(const device& top);

    /// The position of `block`, when it is one of the indexed blocks.
    std::optional<std::size_t> Position(const EnumeratedValues& block) const;

    /// The one block named `name` in the nearest scope around the block at `from` that holds
    /// that name: its register, then its peripheral, then the device. Nothing when no scope
    /// holds it, or when the nearest one holds it more than once.
    std::optional<std::size_t> Nearest(std::size_t from, const std::string& name) const;

    /// The block at `position`.
    EnumeratedValues& Block(std::size_t position) const { return *m_entries[position].block; }

    /// How many blocks are indexed.
    std::size_t Size() const { return m_entries.size(); }

private:
    struct Entry {
        // Shares the owning block list, which a derived field may drop during the stage.
        std::shared_ptr<EnumeratedValues> block;
        const Fields* owner;
        std::size_t peripheral;
    };

    void Enter(const Register& reg, std::size_t peripheral);
    void Enter(const Cluster& cluster, std::size_t peripheral);
    static bool AnyPlainReference(const Register& reg);
    static bool AnyPlainReference(const Cluster& cluster);

    std::vector<Entry> m_entries;
    std::unordered_map<const EnumeratedValues*, std::size_t> m_positions;
    std::unordered_map<std::string, std::vector<std::size_t>> m_named;
};

}  // namespace tessaly
