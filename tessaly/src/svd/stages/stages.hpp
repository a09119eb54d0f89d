#pragma once

#include "svd/stages/top_architecture.hpp"

namespace tessaly {

// The three stages that LoadArchitecture runs, in this order, on a bound device. Each throws
// on a failure that stops it; the loader turns that into a message line.

/// Gives every register without a size the device's size.
void CheckAndUpdateRegistersSizes(TopArchitecture& architecture);

/// Expands register, field and cluster arrays, flattens clusters and applies forced access.
void GenerateArrayRegister(TopArchitecture& architecture);

/// Resolves derivedFrom references over the whole device.
void InheritsComponents(TopArchitecture& architecture);

}  // namespace tessaly
