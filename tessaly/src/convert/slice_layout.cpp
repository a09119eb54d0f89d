/*
 * Maps register sizes and access kinds to slice layouts and fixed texts, without any shared state.
 */
#include "convert/slice_layout.hpp"

namespace tessaly {

SliceLayout LayoutForRegisterSize(std::uint32_t sizeBits) {
    const auto widened = [](std::uint32_t bytes) { return bytes >= 5 && bytes <= 7 ? 8 : bytes; };
    // Rounds up without adding to sizeBits first, which could overflow: 33 bits are 5 bytes,
    // widened to 8.
    const std::uint32_t bytes = sizeBits / 8 + (sizeBits % 8 != 0 ? 1 : 0);
    SliceLayout layout;
    if (bytes <= 8) {
        layout.byteSize = widened(bytes);
        layout.lastByteSize = layout.byteSize;
        return layout;
    }
    layout.byteSize = 8;
    // 88 bits are 11 bytes: two slices, the last of 3 bytes. 104 bits leave 5 bytes over, so the
    // last slice widens to 8.
    layout.count = bytes / 8 + (bytes % 8 != 0 ? 1 : 0);
    layout.lastByteSize = bytes % 8 != 0 ? widened(bytes % 8) : 8;
    return layout;
}

SliceAccess SliceAccessFor(Register::AccessType access) {
    using A = Register::AccessType;
    switch (access) {
        case A::ReadOnly:
            return {"read-only", false};
        case A::WriteOnly:
        case A::WriteOnce:
            return {"write-only", false};
        case A::Hidden:
            return {"hidden", false};
        case A::ReadWrite:
        case A::ReadWriteOnce:
        // An unknown access counts as read-write.
        case A::Unknown:
            break;
    }
    return {"read-write", true};
}

const char* FieldAccessText(Field::AccessType access, std::uint32_t msb, std::uint32_t lsb) {
    using A = Field::AccessType;
    switch (access) {
        case A::W_Special:
            return "W_Special";
        case A::RW_Special:
            return "RW_Special";
        case A::R_Hidden:
            return "R_Hidden";
        case A::RW_EventFld:
            // Only an event field of a single bit keeps its kind.
            return msb == lsb ? "RW_EventFld" : "Normal";
        default:
            return "Normal";
    }
}

const char* RGAccessText(bool readWriteSlice, Field::AccessType access) {
    // Both conditions are needed: a read-only field in a read-only slice gives "Other".
    return readWriteSlice && access == Field::AccessType::R ? "Read_Only" : "Other";
}

}  // namespace tessaly
