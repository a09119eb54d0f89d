#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "svd/model/register.hpp"

namespace tessaly {

/// How a register is cut into slices: `count` slices of `byteSizes` bytes, in address order.
/// Slices are of 1, 2, 3, 4 or 8 bytes, the sizes the intermediate format takes.
struct SliceLayout {
    std::vector<std::uint32_t> byteSizes;
    std::uint32_t count = 1;
};

/// The layout for a register of `sizeBits` bits, covering exactly its bytes: a register of 1,
/// 2, 3, 4 or 8 bytes is one slice (of 0 bytes when it has 0 bits); otherwise 8-byte slices,
/// then a slice of 4 bytes when 5 to 7 remain, then one of the rest.
SliceLayout LayoutForRegisterSize(std::uint32_t sizeBits);

/// The slice access text of a register access, and whether the slice counts as read-write.
struct SliceAccess {
    const char* text;
    bool readWrite;
};
SliceAccess SliceAccessFor(Register::AccessType access);

/// The `Access` text of a field with the given kind and bit positions.
const char* FieldAccessText(Field::AccessType access, std::uint32_t msb, std::uint32_t lsb);

/// The `RGAccess` text of a field in a slice.
const char* RGAccessText(bool readWriteSlice, Field::AccessType access);

}  // namespace tessaly
