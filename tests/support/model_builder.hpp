#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "korvane/quarlin_xml.hpp"

// Small hand-made device models for tests, written as nested calls.
namespace korvane::test::build {

/// A register at register offset 0 named `name` (long name "<name> register") with one-bit
/// fields named `fields` at bits 0, 1, 2, ...
Register Reg(const std::string& name, const std::vector<std::string>& fields = {"EN"},
             std::uint32_t size = 4);

/// A slice at `offset` holding `registers`; its size is that of the first register.
SubModuleItem Slice(std::uint64_t offset, std::vector<Register> registers,
                    const std::string& access = "read-write");
/// A slice at `offset` holding one register `name` with the default field.
SubModuleItem Slice(std::uint64_t offset, const std::string& name,
                    const std::string& access = "read-write");
/// A slice with an empty register list.
SubModuleItem EmptySlice(std::uint64_t offset);

/// A grouping node (`SubSlices`) named `name`.
template <typename... Items>
SubModuleItem Group(const std::string& name, Items&&... items) {
    auto group = std::make_unique<SubModule>();
    group->setName(name);
    (group->Items.push_back(std::forward<Items>(items)), ...);
    return group;
}

/// A module `id` whose ShortName and LongName are `name`, its `Slices` node unnamed.
template <typename... Items>
Module Mod(const std::string& id, const std::string& name, Items&&... items) {
    Module module;
    module.id = id;
    module.ShortName = name;
    module.LongName = name;
    module.SubModules.emplace();
    module.SubModules->setName("");
    (module.SubModules->Items.push_back(std::forward<Items>(items)), ...);
    return module;
}

/// An instance of module `id` named `name` (ShortName and LongName) at `base`.
SubSystemItem Inst(const std::string& name, const std::string& base, const std::string& id);

/// A subsystem `name` holding `items`.
template <typename... Items>
SubSystem Sub(const std::string& name, Items&&... items) {
    SubSystem sub;
    sub.setName(name);
    (sub.Items.push_back(std::forward<Items>(items)), ...);
    return sub;
}

/// A nested subsystem as an item of another one.
template <typename... Items>
SubSystemItem Nested(const std::string& name, Items&&... items) {
    return std::make_unique<SubSystem>(Sub(name, std::forward<Items>(items)...));
}

/// A device model named `name` with `modules` and top-level `subs`.
template <typename... Subs>
QuarlinXML Device(const std::string& name, std::vector<Module> modules, Subs&&... subs) {
    QuarlinXML model;
    model.mName = name;
    model.mComponents = std::move(modules);
    (model.mSubSystems.push_back(std::forward<Subs>(subs)), ...);
    return model;
}

}  // namespace korvane::test::build
