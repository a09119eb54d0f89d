#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace korvane::test {

/// One bit field as a debugger must show it: bits `lsb` to `msb` of its register.
struct ReferenceField {
    std::string name;
    std::uint32_t lsb = 0;
    std::uint32_t msb = 0;

    bool operator==(const ReferenceField&) const = default;
};

/// One register as a debugger must show it.
struct ReferenceRegister {
    /// The peripheral instance, for messages.
    std::string peripheral;
    /// The display name when the file gives one, else the name.
    std::string name;
    /// The names of the cluster instances around it, outermost first, joined by "/".
    std::string clusters;
    /// Absolute.
    std::uint64_t address = 0;
    std::uint32_t sizeBits = 0;
    /// The access text of the nearest level that gives one; empty when none does.
    std::string access;
    /// The reset value as the nearest level that gives one writes it; empty when none does.
    std::string resetValue;
    std::vector<ReferenceField> fields;
};

/// What an SVD file describes, and the places where it breaks the format's rules so that the
/// reader had to choose (an unresolvable derivedFrom keeps the element's own content, a
/// missing number counts as 0, a dimIndex with too few texts gives as many elements as texts).
struct SvdReference {
    std::vector<ReferenceRegister> registers;
    std::vector<std::string> problems;
};

/// Reads a CMSIS-SVD text on its own terms, independent of the converter: peripherals,
/// clusters, registers and fields with their arrays (dim, dimIncrement, dimIndex lists and
/// ranges, "%s" naming), their derivedFrom references (plain or dotted names, also of array
/// elements) and the size and access that registers inherit from the device, peripheral and
/// cluster levels. Registers come in document order. A derivedFrom of an array that holds
/// "%s" names a base per element. Throws std::runtime_error when the text is not XML or has
/// no device.
SvdReference ReadSvdReferenceText(const std::string& text);

/// ReadSvdReferenceText over a file.
SvdReference ReadSvdReference(const std::filesystem::path& file);

}  // namespace korvane::test
