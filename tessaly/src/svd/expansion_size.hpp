#pragma once

#include <cstdint>
#include <string>

#include "svd/device.hpp"

namespace tessaly {

/// The most registers and fields one device may expand into. Far above the largest real
/// devices, and low enough that the conversion and the compilation stay within a few GB.
inline constexpr std::uint64_t kMaxExpandedUnits = 1'000'000;

/// The registers and fields that array and cluster expansion and peripheral derivation will
/// make of `top`, counted before anything is expanded; saturates just above `limit`.
std::uint64_t ExpandedUnits(const device& top, std::uint64_t limit = kMaxExpandedUnits);

/// Throws SvdToXmlConverterException "... is too large ..." naming the array element (or the
/// peripheral) whose expansion takes the device past `limit`.
void CheckExpansionSize(const device& top, const std::string& fileName,
                        std::uint64_t limit = kMaxExpandedUnits);

}  // namespace tessaly
