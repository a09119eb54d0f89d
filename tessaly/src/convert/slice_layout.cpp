/*
 * Maps a register's width and access kinds to what the slices and fields of the intermediate
 * format need. Each result depends on the arguments alone, so calls can come in any order; a
 * multi-slice layout gets its single sizes later from ByteSize.
 */
#include "convert/slice_layout.hpp"

namespace tessaly {

SliceLayout LayoutForRegisterSize(std::uint32_t sizeBits) {
    SliceLayout layout;
    // Rounds up to whole bytes without adding 7 first, which would wrap for sizes near the 32-bit
    // limit.
    layout.bytes = sizeBits / 8 + (sizeBits % 8 != 0 ? 1 : 0);
    // A slice wider than its register would show bytes of the registers next to it.
    if (layout.bytes <= 4 || layout.bytes == 8) return layout;
    const std::uint32_t rest = layout.bytes % 8;
    // 104 bits are 13 bytes: rest is 5, so count is 1 + 2 and ByteSize gives 8, 4 and 1.
    layout.count = layout.bytes / 8 + (rest > 4 ? 2 : rest != 0 ? 1 : 0);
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
            return msb == lsb ? "RW_EventFld" : "Normal";
        default:
            return "Normal";
    }
}

const char* RGAccessText(bool readWriteSlice, Field::AccessType access) {
    return readWriteSlice && access == Field::AccessType::R ? "Read_Only" : "Other";
}

}  // namespace tessaly
