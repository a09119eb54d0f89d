#pragma once

#include <string>
#include <vector>

#include "support/per_file_registers.hpp"
#include "support/svd_reference.hpp"

namespace korvane::test {

/// Compares the registers that an SVD file describes with those its peripheral file shows.
/// A register of 1, 2, 3, 4 or 8 bytes is one register line of its name at its address; any
/// other is a run of lines named by its name and 0, 1, ... at consecutive addresses that
/// together cover exactly its bytes, each showing the parts of the fields whose bits lie in it,
/// counted from the line's first bit. Every register must be there with its size, with the
/// group keyword of its access and with exactly its fields (name and bit range), under the
/// trees of its clusters, and nothing else may be shown. One line per difference; empty when
/// they match.
std::vector<std::string> ReferenceDifferences(const std::vector<ReferenceRegister>& expected,
                                              const std::vector<ShownRegister>& shown);

}  // namespace korvane::test
