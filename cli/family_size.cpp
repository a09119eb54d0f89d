/*
 * Counts the registers, fields and values of loaded models and stops a family that grows too
 * large. Each Add() counts one model into the running total and the list of names, then tests the
 * limit, so it must be called once per device.
 */
#include "family_size.hpp"

#include <stdexcept>
#include <variant>

namespace korvane::cli {

namespace {

// Walks nested groups by recursion and passes over null entries. A register with 2 fields, one of
// them with 3 values, counts 1 + 2 + 3 = 6.
std::uint64_t UnitsOf(const SubModule& group) {
    std::uint64_t units = 0;
    for (const SubModuleItem& item : group.Items) {
        if (const auto* nested = std::get_if<std::unique_ptr<SubModule>>(&item)) {
            if (*nested) units += UnitsOf(**nested);
            continue;
        }
        const auto& slice = std::get<std::unique_ptr<SubModuleContainer>>(item);
        if (!slice || !slice->registers) continue;
        for (const Register& reg : slice->registers->Items) {
            ++units;
            if (!reg.Fields) continue;
            for (const Field& field : reg.Fields->Items) {
                ++units;
                if (field.Values) units += field.Values->Items.size();
            }
        }
    }
    return units;
}

}  // namespace

std::uint64_t FamilySize::UnitsOf(const QuarlinXML& model) {
    std::uint64_t units = 0;
    for (const Module& module : model.mComponents) {
        // The qualifier is needed: inside the class the member of the same name hides the free
        // function.
        if (module.SubModules) units += cli::UnitsOf(*module.SubModules);
    }
    return units;
}

void FamilySize::Add(const QuarlinXML& model, const std::string& deviceName) {
    mUnits += UnitsOf(model);
    mNames += (mNames.empty() ? "" : ", ") + deviceName;
    // One device is bounded by its conversion; a family by what its devices hold together.
    if (++mDevices < 2 || mUnits <= mLimit) return;
    throw std::runtime_error(
        "The devices " + mNames + " are too large to merge: together they would have more than " +
        std::to_string(mLimit) + " registers, fields and values; build them in smaller families.");
}

}  // namespace korvane::cli
