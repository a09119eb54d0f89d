/*
 * Checks a model for contradictions and throws QuarlinXMLException at the first one found. One
 * path walks a subsystem tree and looks up each instance's id in a set of module ids that is
 * passed down the recursion. The other walks the modules and checks that registers fit their
 * slice, fields fit their register and value lists fit their field. That second path also sorts
 * the value entries in place, so it changes the model.
 */
#include <algorithm>

#include "korvane/exception.hpp"
#include "korvane/quarlin_xml.hpp"
#include "model/top_module_ids.hpp"

namespace korvane {

namespace {

std::string Text(const std::optional<std::string>& text) { return text.value_or(""); }

// Uses the first non-empty name, short before long, and otherwise the id alone. An absent id
// prints as empty text.
std::string Describe(const SubSystemContainer& instance) {
    const auto named = [&](const std::optional<std::string>& name) {
        return name.value() + " (id: " + Text(instance.id) + ")";
    };
    if (instance.ShortName() && !instance.ShortName()->empty()) return named(instance.ShortName());
    if (instance.LongName() && !instance.LongName()->empty()) return named(instance.LongName());
    return "with id " + Text(instance.id);
}

void ValidateField(const std::string& prefix, const Register& reg, Field& field) {
    const std::string fieldPart = prefix + ": Field '" + Text(field.ShortName) + "'";
    const std::string inRegister = " in register '" + Text(reg.ShortName) + "'";
    // Computed in 64 bits: a size-0 register has no valid bit at all.
    const std::int64_t highestBit = 8 * static_cast<std::int64_t>(reg.mSize) - 1;
    if (field.mUpperRange < field.mLowerRange) {
        throw QuarlinXMLException(fieldPart + inRegister +
                                  " has upper range value smaller than lower range value");
    }
    if (field.mUpperRange > highestBit || field.mLowerRange > highestBit) {
        throw QuarlinXMLException(fieldPart + " overlaps size of register '" + Text(reg.ShortName) +
                                  "'");
    }
    if (!field.Values) return;
    auto& entries = field.Values->Items;
    // The duplicate search below sees only neighbours and relies on this order, which stays in the
    // model afterwards.
    std::sort(
        entries.begin(), entries.end(),
        [](const FieldValuesEntry& a, const FieldValuesEntry& b) { return a.CompareTo(b) < 0; });
    // Both bounds belong to the field, hence the + 1: bits 4 to 7 give width 4 and room for 16
    // values. The check on reversed bounds above keeps the subtraction from wrapping.
    const unsigned width = field.mUpperRange - field.mLowerRange + 1u;
    // Above 63 bits the count cannot be exceeded by any list in memory.
    if (width < 64 && entries.size() > (std::uint64_t{1} << width)) {
        throw QuarlinXMLException(fieldPart + inRegister + " contains too many values");
    }
    const auto duplicate = std::adjacent_find(
        entries.begin(), entries.end(),
        [](const FieldValuesEntry& a, const FieldValuesEntry& b) { return a.mValue == b.mValue; });
    if (duplicate != entries.end()) {
        throw QuarlinXMLException(fieldPart + inRegister +
                                  " contains multiple entries with the same value");
    }
}

}  // namespace

namespace model {

ModuleIdSet ModuleIds(const std::vector<Module>& modules) {
    ModuleIdSet ids;
    for (const Module& module : modules) ids.insert(module.id);
    return ids;
}

void ValidateTopModules(const SubSystem& sub, const ModuleIdSet& ids) {
    for (const SubSystemItem& item : sub.Items) {
        if (const auto* nested = std::get_if<std::unique_ptr<SubSystem>>(&item)) {
            ValidateTopModules(**nested, ids);
            continue;
        }
        const SubSystemContainer& instance = *std::get<std::unique_ptr<SubSystemContainer>>(item);
        // Only the id decides. An instance without an id passes if some module has none either,
        // because the set holds absent ids too.
        if (ids.count(instance.id) == 0) {
            throw QuarlinXMLException("Top module " + Describe(instance) + " not found");
        }
    }
}

}  // namespace model

void QuarlinXML::ValidateTopModules(const SubSystem& sub) const {
    // The id set is built anew on each call; to check many subsystems, build it once and call the
    // function in model directly.
    model::ValidateTopModules(sub, model::ModuleIds(mComponents));
}

void QuarlinXML::ValidateIPCores() {
    for (Module& module : mComponents) ValidateIPCore(module);
}

void QuarlinXML::ValidateIPCore(Module& module) const {
    if (!module.SubModules) return;
    const std::string prefix = "IPCore " + Text(module.id);
    for (SubModuleItem& item : module.SubModules->Items) {
        auto* slicePtr = std::get_if<std::unique_ptr<SubModuleContainer>>(&item);
        // Nested SubModule items leave slicePtr null and are passed over, as are slices without
        // registers.
        if (slicePtr == nullptr || !(*slicePtr)->registers) continue;
        const SubModuleContainer& slice = **slicePtr;
        for (Register& reg : (*slicePtr)->registers->Items) {
            // The sum can wrap: an offset of 2^64 - 4 plus size 8 gives 4, which looks small
            // enough. The second test catches such offsets. A register that ends exactly at the
            // slice's size is accepted.
            if (reg.mOffset + reg.mSize > slice.mSize || reg.mOffset > std::uint64_t{slice.mSize}) {
                throw QuarlinXMLException(prefix + ": Register '" + Text(reg.ShortName) +
                                          "' overlaps Slice boundary");
            }
            if (!reg.Fields) continue;
            for (Field& field : reg.Fields->Items) ValidateField(prefix, reg, field);
        }
    }
}

}  // namespace korvane
