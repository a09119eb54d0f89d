#pragma once

#include <vector>

#include "korvane/export.hpp"
#include "korvane/field.hpp"

namespace korvane {

/// The bit fields of a register (element `Fields`).
class KORVANE_API RegisterFields {
public:
    /// Fields in document order (or in sorted order after sorting).
    std::vector<Field> Items;
};

}  // namespace korvane
