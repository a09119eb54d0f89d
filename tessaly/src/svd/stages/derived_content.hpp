#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "svd/model/cluster.hpp"
#include "svd/model/register.hpp"

namespace tessaly {

// A derived element is a copy of its base: what it states itself replaces the copied element
// of the same name or is added after the copies.

/// Copies of `base`'s registers moved by `shift`, merged with `own`.
std::vector<Register> MergedRegisters(const std::vector<Register>& base, std::vector<Register> own,
                                      std::uint32_t shift);

/// Copies of `base`'s clusters moved by `shift`, merged with `own`.
std::vector<Cluster> MergedClusters(const std::vector<Cluster>& base, std::vector<Cluster> own,
                                    std::uint32_t shift);

/// Copies of `base`'s fields merged with `own`'s.
std::shared_ptr<Fields> MergedFields(const Fields& base, const Fields& own);

/// A derived level's own size and access (0 and none when it gives none) given to the
/// registers it took from its base that had inherited theirs, down through nested clusters
/// that state none themselves.
void ApplyOwnDefaults(std::vector<Register>& registers, std::vector<Cluster>& clusters,
                      std::uint32_t size, const std::optional<std::string>& access);

}  // namespace tessaly
