/*
 * Gives SubModule deep copies of its tree of uniquely owned items, and replaces commas in its
 * name.
 */
#include "korvane/sub_module.hpp"

#include "model/text_conversions.hpp"

namespace korvane {

SubModule::SubModule(const SubModule& other) : mName(other.mName) {
    Items.reserve(other.Items.size());
    for (const SubModuleItem& item : other.Items) {
        // Each alternative is cloned through its own copy constructor, so a nested SubModule
        // copies its whole subtree.
        std::visit(
            [this](const auto& ptr) {
                using T = typename std::decay_t<decltype(ptr)>::element_type;
                Items.emplace_back(std::make_unique<T>(*ptr));
            },
            item);
    }
}

SubModule& SubModule::operator=(const SubModule& other) {
    // The copy is finished before this object changes, so a throw leaves it intact.
    if (this != &other) *this = SubModule(other);
    return *this;
}

SubModule::SubModule(SubModule&&) noexcept = default;
SubModule& SubModule::operator=(SubModule&&) noexcept = default;
SubModule::~SubModule() = default;

void SubModule::setName(std::optional<std::string> text) {
    mName = model::ReplaceChar(std::move(text), ',', '_');
}

}  // namespace korvane
