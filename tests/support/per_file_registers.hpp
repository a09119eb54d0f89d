#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvane::test {

/// One bit-field line of a peripheral file: bits `lsb` to `msb` of its register line.
struct ShownField {
    std::string name;
    std::uint32_t lsb = 0;
    std::uint32_t msb = 0;
};

/// One register of a peripheral file: a group line with the register line under it.
struct ShownRegister {
    /// The instance's base plus the group line's offset.
    std::uint64_t address = 0;
    std::uint32_t sizeBytes = 0;
    /// "group", "rgroup", "wgroup" or "hgroup".
    std::string keyword;
    std::string name;
    /// The names of the trees around it inside its module body, outermost first, joined by "/".
    std::string trees;
    std::vector<ShownField> fields;
};

/// Every register that a single-device peripheral file shows, in file order: repeat blocks
/// are unrolled (their "$n" texts put in), every module body is placed at each base line
/// that stands before it. Throws std::runtime_error on a line it cannot read.
std::vector<ShownRegister> ReadPerFileRegisters(const std::string& per);

}  // namespace korvane::test
