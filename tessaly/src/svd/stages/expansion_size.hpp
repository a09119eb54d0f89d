#pragma once

#include <cstdint>
#include <string>

#include "svd/model/device.hpp"

namespace tessaly {

/// The most registers and fields one device may expand into. Far above the largest real
/// devices (the largest at hand expand into about 23,000), and low enough that conversion and
/// compilation stay within about 1.5 GB.
inline constexpr std::uint64_t kMaxExpandedUnits = 500'000;

/// The registers and fields that array and cluster expansion and peripheral derivation will
/// make of `top`, counted before anything is expanded; saturates just above `limit`.
std::uint64_t ExpandedUnits(const device& top, std::uint64_t limit = kMaxExpandedUnits);

/// Throws SvdToXmlConverterException "... is too large ..." naming the array element (or the
/// peripheral) whose expansion takes the device past `limit`.
void CheckExpansionSize(const device& top, const std::string& fileName,
                        std::uint64_t limit = kMaxExpandedUnits);

}  // namespace tessaly
