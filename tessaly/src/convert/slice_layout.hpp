#pragma once

#include <cstdint>
#include <string>

#include "svd/model/register.hpp"

namespace tessaly {

/// How a register is cut into slices: `count` slices, each of `byteSize` bytes but the last,
/// which has `lastByteSize`. Slices are of 1, 2, 3, 4 or 8 bytes, the sizes the intermediate
/// format takes.
struct SliceLayout {
    std::uint32_t byteSize = 0;
    std::uint32_t count = 1;
    std::uint32_t lastByteSize = 0;
};

/// The layout for a register of `sizeBits` bits: 5 to 7 bytes widen to 8; more than 8 bytes
/// are cut into 8-byte slices and a last slice for the rest, widened the same way.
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
