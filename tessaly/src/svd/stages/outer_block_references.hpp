#pragma once

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include "svd/stages/top_architecture.hpp"
#include "svd/stages/value_block_index.hpp"

namespace tessaly {

/// Plain-name value-block references that their own field cannot satisfy but the register,
/// the peripheral or the device can. They are noted while the scopes are walked and resolved
/// once every scope is done, so that a base takes its final entries whatever the order of the
/// description.
class OuterBlockReferences {
public:
    /// Indexes the blocks of `top` as they stand before any derivation.
    /// Without any plain-name block reference nothing is ever looked up, so most devices skip
    /// building the index.
    explicit OuterBlockReferences(device& top)
        : m_index(ValueBlockIndex::AnyPlainReference(top) ? ValueBlockIndex(top)
                                                          : ValueBlockIndex()) {}

    /// Notes that `deriving` takes the entries of the one block named `name` in the nearest
    /// scope that holds the name; false when there is no such block. `cycleWarning` is sent
    /// when the references come back to `deriving`.
    bool Note(const EnumeratedValues& deriving, const std::string& name, std::string cycleWarning);

    /// Gives every noted block its base's entries, and so every block that already shares a
    /// noted block's entries; blocks on a cycle keep their own and warn.
    void Resolve(const TopArchitecture& architecture);

private:
    struct Noted {
        std::size_t deriving;
        std::size_t base;
        std::string cycleWarning;
    };

    ValueBlockIndex m_index;
    std::vector<Noted> m_noted;
    std::unordered_set<std::size_t> m_notedPositions;
};

}  // namespace tessaly
