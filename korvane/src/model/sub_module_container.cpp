/*
 * Translates a slice's offset, size and access between text and stored values, and compares
 * slices. The setters throw on text they can't read and leave the old value as it was.
 */
#include <limits>

#include "korvane/exception.hpp"
#include "korvane/sub_module.hpp"
#include "model/text_conversions.hpp"

namespace korvane {

std::string SubModuleContainer::offset() const { return model::FormatHex(mOffset); }

void SubModuleContainer::setOffset(std::string_view text) {
    mOffset = model::ParseHexAfterPrefix(text, "offset");
}

std::string SubModuleContainer::size() const { return std::to_string(mSize); }

void SubModuleContainer::setSize(std::string_view text) {
    // ParseDecimal has capped the value at 32 bits, so the cast loses nothing: "4294967296" throws
    // instead of becoming 0.
    mSize = static_cast<std::uint32_t>(
        model::ParseDecimal(text, std::numeric_limits<std::uint32_t>::max(), "size"));
}

std::string SubModuleContainer::access() const {
    switch (mAccess) {
        case AccessType::AccessHidden:
            return "hidden";
        case AccessType::AccessReadOnly:
            return "read-only";
        case AccessType::AccessWriteOnly:
            return "write-only";
        case AccessType::AccessReadWrite:
            return "read-write";
    }
    // Reached only when mAccess holds a value outside the four enumerators.
    throw QuarlinXMLException("Unknown access in mAccess");
}

// The match is exact: other letter case or surrounding blanks end in the exception.
void SubModuleContainer::setAccess(std::string_view text) {
    if (text == "hidden") {
        mAccess = AccessType::AccessHidden;
    } else if (text == "read-only") {
        mAccess = AccessType::AccessReadOnly;
    } else if (text == "write-only") {
        mAccess = AccessType::AccessWriteOnly;
    } else if (text == "read-write") {
        mAccess = AccessType::AccessReadWrite;
    } else {
        throw QuarlinXMLException("Unknown access: " + std::string(text));
    }
}

// Registers are compared position by position, so the same registers in another order differ,
// while the fields inside a register may be in any order. The slice's own offset and size take no
// part.
bool SubModuleContainer::CompareWith(const SubModuleContainer& other) const {
    // An absent register list counts as an empty one.
    static const std::vector<Register> kNone;
    const auto& mine = registers ? registers->Items : kNone;
    const auto& theirs = other.registers ? other.registers->Items : kNone;
    if (mAccess != other.mAccess || mine.size() != theirs.size()) return false;
    for (std::size_t i = 0; i < mine.size(); ++i) {
        if (!mine[i].CompareWith(theirs[i])) return false;
    }
    return true;
}

}  // namespace korvane
