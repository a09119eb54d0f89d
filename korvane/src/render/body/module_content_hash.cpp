#include "render/body/module_content_hash.hpp"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace korvane {
namespace {

void Mix(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
}

void MixText(std::size_t& seed, const std::optional<std::string>& text) {
    Mix(seed, text ? std::hash<std::string>{}(*text) : 0x5bd1e995u);
}

// Equal modules must hash equal; unequal ones may collide, as the full comparison decides. The
// descriptions count too: instances that differ only in them (a description naming its own
// instance is common) would otherwise all collide, and each be compared with all before it.
std::size_t FieldHash(const Field& field) {
    std::size_t seed = 0;
    MixText(seed, field.ShortName);
    MixText(seed, field.LongName());
    Mix(seed, field.mUpperRange);
    Mix(seed, field.mLowerRange);
    MixText(seed, field.mAccess());
    Mix(seed, static_cast<std::size_t>(field.mEAccess));
    MixText(seed, field.mRGAccess());
    Mix(seed, static_cast<std::size_t>(field.mERGAccess));
    MixText(seed, field.mModifiedWriteValues());
    Mix(seed, field.Values.has_value());
    return seed;
}

std::size_t RegisterHash(const Register& reg) {
    std::size_t seed = 0;
    MixText(seed, reg.ShortName);
    MixText(seed, reg.mLongName);
    Mix(seed, static_cast<std::size_t>(reg.mOffset));
    Mix(seed, reg.mSize);
    Mix(seed, reg.Fields.has_value());
    if (reg.Fields) {
        // Fields match in any order and as sets (a repeated field matches once), so the
        // hash takes each distinct field hash once, in sorted order.
        std::vector<std::size_t> fields;
        fields.reserve(reg.Fields->Items.size());
        for (const Field& field : reg.Fields->Items) fields.push_back(FieldHash(field));
        std::sort(fields.begin(), fields.end());
        fields.erase(std::unique(fields.begin(), fields.end()), fields.end());
        for (std::size_t h : fields) Mix(seed, h);
    }
    return seed;
}

std::size_t SlicesHash(const SubModule& slices) {
    std::size_t seed = slices.Items.size();
    for (const SubModuleItem& item : slices.Items) {
        if (const auto* nested = std::get_if<std::unique_ptr<SubModule>>(&item)) {
            Mix(seed, 1);
            Mix(seed, SlicesHash(**nested));
            continue;
        }
        const SubModuleContainer& slice = *std::get<std::unique_ptr<SubModuleContainer>>(item);
        Mix(seed, 2);
        Mix(seed, static_cast<std::size_t>(slice.mAccess));
        // An absent register list counts as an empty one.
        const std::size_t count = slice.registers ? slice.registers->Items.size() : 0;
        Mix(seed, count);
        for (std::size_t i = 0; i < count; ++i) Mix(seed, RegisterHash(slice.registers->Items[i]));
    }
    return seed;
}

}  // namespace

std::size_t ContentHash(const Module& module) {
    return module.SubModules ? SlicesHash(*module.SubModules) : 0x2545f491u;
}

}  // namespace korvane
