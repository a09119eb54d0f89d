#pragma once

#include <cstdint>
#include <string>

#include "korvane/quarlin_xml.hpp"

namespace korvane::cli {

/// Bounds a family as one device is bounded: every model stays loaded until the merged one is
/// written, so what the devices hold together is bounded too, and stays within about 1.5 GB.
class FamilySize {
public:
    /// The most registers, fields and values the models of one family may hold together: twice
    /// what the conversion admits of one device, for devices that share little (about 900 MB),
    /// while families of like devices of that size merge in a few hundred.
    static constexpr std::uint64_t kMaxUnits = 1'000'000;

    explicit FamilySize(std::uint64_t limit = kMaxUnits) : mLimit(limit) {}

    /// Counts the loaded `model` of `deviceName`; throws std::runtime_error naming every device
    /// counted so far once a second device takes the family past the limit.
    void Add(const QuarlinXML& model, const std::string& deviceName);

    /// The registers, fields and values in the module bodies of `model`.
    static std::uint64_t UnitsOf(const QuarlinXML& model);

private:
    std::uint64_t mLimit;
    std::uint64_t mUnits = 0;
    std::size_t mDevices = 0;
    std::string mNames;
};

}  // namespace korvane::cli
