#pragma once

#include "svd/stages/top_architecture.hpp"

namespace tessaly {

// The three stages that LoadArchitecture runs, in this order, on a bound device. Each throws
// on a failure that stops it; the loader turns that into a message line.

/// Gives every register without a size the device's size.
void CheckAndUpdateRegistersSizes(TopArchitecture& architecture);

/// Reads forms that the format does not allow but whose meaning is plain (field ends the wrong
/// way round, the access texts "read" and "write"), and warns of names with a placeholder but
/// no dim, which stay as they are.
void ReadLenientForms(TopArchitecture& architecture);

/// Expands register, field and cluster arrays, flattens clusters and applies forced access.
void GenerateArrayRegister(TopArchitecture& architecture);

/// Resolves derivedFrom references over the whole device.
void InheritsComponents(TopArchitecture& architecture);

}  // namespace tessaly
