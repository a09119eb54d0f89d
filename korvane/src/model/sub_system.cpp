#include "korvane/sub_system.hpp"

#include "korvane/module.hpp"
#include "model/text_conversions.hpp"

namespace korvane {

SubSystem::SubSystem(SubSystem&&) noexcept = default;
SubSystem& SubSystem::operator=(SubSystem&&) noexcept = default;
SubSystem::~SubSystem() = default;

void SubSystem::setName(std::optional<std::string> text) {
    // Tabs, line breaks and quotes stay: the writers mend them where a line is written, and
    // the display name compares the text as it was given.
    mName = model::ReplaceChar(std::move(text), ',', '_');
}

}  // namespace korvane
