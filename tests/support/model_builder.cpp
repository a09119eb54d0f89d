/*
 * Builds registers, slices and instances for test models, filling in just the members the tests
 * need; the slice helpers all end in the overload that takes a register list.
 */
#include "support/model_builder.hpp"

namespace korvane::test::build {

// A field's index is its bit, so {"EN", "IE"} gets the ranges "0:0" and "1:1". With no names the
// field list is present but empty.
Register Reg(const std::string& name, const std::vector<std::string>& fields, std::uint32_t size) {
    Register reg;
    reg.ShortName = name;
    reg.setLongName(name + " register");
    reg.mSize = size;
    reg.Fields.emplace();
    for (std::size_t bit = 0; bit < fields.size(); ++bit) {
        Field field;
        field.ShortName = fields[bit];
        field.setLongName(fields[bit] + " bit");
        field.setRange(std::to_string(bit) + ":" + std::to_string(bit));
        field.setMAccess("Normal");
        field.setMRGAccess("Other");
        reg.Fields->Items.push_back(std::move(field));
    }
    return reg;
}

SubModuleItem Slice(std::uint64_t offset, std::vector<Register> registers,
                    const std::string& access) {
    auto slice = std::make_unique<SubModuleContainer>();
    slice->mOffset = offset;
    // Must read the size before `registers` is moved from below; an empty list gives 4.
    slice->mSize = registers.empty() ? 4 : registers.front().mSize;
    slice->setAccess(access);
    slice->registers.emplace();
    slice->registers->Items = std::move(registers);
    return slice;
}

SubModuleItem Slice(std::uint64_t offset, const std::string& name, const std::string& access) {
    // Naming the vector type picks the overload above.
    return Slice(offset, std::vector<Register>{Reg(name)}, access);
}

SubModuleItem EmptySlice(std::uint64_t offset) { return Slice(offset, std::vector<Register>{}); }

SubSystemItem Inst(const std::string& name, const std::string& base, const std::string& id) {
    auto instance = std::make_unique<SubSystemContainer>();
    instance->setShortName(name);
    instance->setLongName(name);
    instance->base = base;
    instance->id = id;
    return instance;
}

}  // namespace korvane::test::build
