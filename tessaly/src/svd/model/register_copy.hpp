#pragma once

#include <cstdint>

#include "svd/model/cluster.hpp"
#include "svd/model/register.hpp"

namespace tessaly {

/// A copy of `source` at `offset` that keeps everything the register holds: its access kind,
/// its fields block (shared, not copied) and its dimIndex.
Register PlacedCopy(const Register& source, std::uint32_t offset);

/// A copy of `source` with its registers and nested clusters, every address moved by `shift`
/// (modulo 2 to the power 32).
Cluster ShiftedCopy(const Cluster& source, std::uint32_t shift);

}  // namespace tessaly
