#pragma once

#include <cstdint>
#include <string>

#include "svd/model/register.hpp"

namespace tessaly {

/// How a register of `bytes` bytes is cut into `count` slices, in address order. Slices are of
/// 1, 2, 3, 4 or 8 bytes, the sizes the intermediate format takes.
struct SliceLayout {
    std::uint32_t bytes = 0;
    std::uint32_t count = 1;

    /// The size of slice `k`.
    std::uint32_t ByteSize(std::uint32_t k) const {
        if (count == 1) return bytes;
        const std::uint32_t full = bytes / 8;
        if (k < full) return 8;
        const std::uint32_t rest = bytes % 8;
        return rest > 4 && k == full ? 4 : rest > 4 ? rest - 4 : rest;
    }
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
