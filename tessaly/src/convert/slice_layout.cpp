#include "convert/slice_layout.hpp"

namespace tessaly {

SliceLayout LayoutForRegisterSize(std::uint32_t sizeBits) {
    std::uint32_t bytes = sizeBits / 8 + (sizeBits % 8 != 0 ? 1 : 0);
    SliceLayout layout;
    // A slice wider than its register would show bytes of the registers next to it.
    if (bytes == 0) layout.byteSizes.push_back(0);
    for (; bytes >= 8; bytes -= 8) layout.byteSizes.push_back(8);
    if (bytes > 4) {
        layout.byteSizes.push_back(4);
        bytes -= 4;
    }
    if (bytes != 0) layout.byteSizes.push_back(bytes);
    layout.count = static_cast<std::uint32_t>(layout.byteSizes.size());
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
