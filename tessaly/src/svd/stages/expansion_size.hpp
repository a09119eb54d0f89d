#pragma once

#include <cstdint>
#include <string>

#include "svd/model/device.hpp"

namespace tessaly {

/// The most registers, clusters, fields and named values one device may be written with. Far
/// above the largest real devices, and low enough that conversion and compilation stay within
/// about 1.5 GB.
inline constexpr std::uint64_t kMaxExpandedUnits = 500'000;

/// The most bytes of names and descriptions the expanded device may hold: copies of a long
/// description cost memory that no count of elements shows.
inline constexpr std::uint64_t kMaxExpandedTextBytes = 256ull << 20;

/// The bounds of one device's expansion.
struct ExpansionLimits {
    std::uint64_t units = kMaxExpandedUnits;
    std::uint64_t bytes = kMaxExpandedTextBytes;
};

/// The registers, clusters, fields and values that array expansion and derivation will make of
/// `top` (every copy with all it holds), counted before anything is expanded; saturates just
/// above `limit`.
std::uint64_t ExpandedUnits(const device& top, std::uint64_t limit = kMaxExpandedUnits);

/// Throws SvdToXmlConverterException "... is too large ..." naming the array element (or the
/// peripheral) whose expansion takes the device past one of `limits`.
void CheckExpansionSize(const device& top, const std::string& fileName,
                        const ExpansionLimits& limits = {});

/// The registers, clusters, fields and values the writers will walk in the expanded and
/// derived `top`; saturates just above `limit`.
std::uint64_t WrittenUnits(const device& top, std::uint64_t limit = kMaxExpandedUnits);

/// Throws the same "... is too large ..." naming the peripheral with which the expanded and
/// derived `top` passes `limit`: a guard for copies the count before the expansion missed.
void CheckWrittenSize(const device& top, const std::string& fileName,
                      const ExpansionLimits& limits = {});

}  // namespace tessaly
