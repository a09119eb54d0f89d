#include "korvane/sub_system.hpp"

#include "korvane/module.hpp"
#include "model/text_conversions.hpp"

namespace korvane {

SubSystem::SubSystem(SubSystem&&) noexcept = default;
SubSystem& SubSystem::operator=(SubSystem&&) noexcept = default;
SubSystem::~SubSystem() = default;

void SubSystem::setName(std::optional<std::string> text) {
    mName = model::ReplaceChar(std::move(text), ',', '_');
    // The name is quoted in tree lines and menu commands; a line break or quote would end them.
    if (mName) {
        for (char& c : *mName) {
            if (c == '\t' || c == '\n' || c == '\r' || c == '"') c = ' ';
        }
    }
}

}  // namespace korvane
