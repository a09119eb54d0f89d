#pragma once

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "korvane/module.hpp"
#include "korvane/settings.hpp"

namespace korvane::test {

using Access = SubModuleContainer::AccessType;

/// A field of bits `lower`..`upper` with optional long name and named values.
inline Field MakeField(const std::string& name, int upper, int lower,
                       std::optional<std::string> longName = std::nullopt,
                       const std::vector<std::pair<std::uint32_t, std::string>>& values = {}) {
    Field field;
    field.ShortName = name;
    field.mUpperRange = static_cast<std::uint16_t>(upper);
    field.mLowerRange = static_cast<std::uint16_t>(lower);
    field.setLongName(std::move(longName));
    field.setMAccess("Normal");
    field.setMRGAccess("Other");
    if (!values.empty()) {
        field.Values.emplace();
        for (const auto& [value, text] : values) {
            FieldValuesEntry entry;
            entry.mValue = value;
            entry.setDescription(text);
            field.Values->Items.push_back(entry);
        }
    }
    return field;
}

/// A register of `size` bytes at register offset `offset`.
inline Register MakeRegister(const std::string& name, std::optional<std::string> longName,
                             std::vector<Field> fields, std::uint32_t size = 4,
                             std::uint64_t offset = 0) {
    Register reg;
    reg.ShortName = name;
    reg.setLongName(std::move(longName));
    reg.mSize = size;
    reg.mOffset = offset;
    if (!fields.empty()) reg.Fields.emplace().Items = std::move(fields);
    return reg;
}

/// A slice at `offset` holding `registers`, present under `condition`.
inline SubModuleItem MakeSlice(std::uint64_t offset, std::vector<Register> registers,
                               Access access = Access::AccessReadWrite,
                               const std::string& condition = "") {
    auto slice = std::make_unique<SubModuleContainer>();
    slice->mOffset = offset;
    slice->mAccess = access;
    slice->mSize = 4;
    slice->sifCondition = condition;
    slice->registers.emplace().Items = std::move(registers);
    return slice;
}

/// A grouping named `name` (absent for none) holding `items`.
inline SubModuleItem MakeGroup(std::optional<std::string> name, std::vector<SubModuleItem> items) {
    auto group = std::make_unique<SubModule>();
    group->setName(std::move(name));
    group->Items = std::move(items);
    return group;
}

/// Builds a vector of move-only items.
template <typename... Items>
std::vector<SubModuleItem> ItemList(Items&&... items) {
    std::vector<SubModuleItem> list;
    (list.push_back(std::forward<Items>(items)), ...);
    return list;
}

/// A module whose root (unnamed) holds `items`.
inline Module MakeModule(const std::string& name, std::vector<SubModuleItem> items) {
    Module module;
    module.ShortName = name;
    module.SubModules.emplace();
    module.SubModules->Items = std::move(items);
    return module;
}

/// The two texts a body writes.
struct Rendered {
    std::string per;
    std::string ph;
};

/// Writes the body of `module` at depth `deep` into two fresh streams.
inline Rendered Render(Module& module, const QuarlinXMLCompilationSettings& settings,
                       std::int32_t deep = 4, const std::string& condition = "") {
    std::ostringstream per;
    std::ostringstream ph;
    module.CompileAndWrite(settings, &per, &ph, condition, deep);
    return {per.str(), ph.str()};
}

/// One register of 32 bits, without fields.
inline Register Plain(const std::string& name, std::optional<std::string> longName = {}) {
    return MakeRegister(name, std::move(longName), {MakeField("VAL", 31, 0, "Value")});
}

}  // namespace korvane::test
