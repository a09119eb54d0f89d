/*
 * Stores instance names with commas turned into underscores, so "A,B" becomes "A_B"; an absent
 * name stays absent.
 */
#include "korvane/sub_system.hpp"
#include "model/text_conversions.hpp"

namespace korvane {

void SubSystemContainer::setShortName(std::optional<std::string> text) {
    mShortName = model::ReplaceChar(std::move(text), ',', '_');
}

void SubSystemContainer::setLongName(std::optional<std::string> text) {
    mLongName = model::ReplaceChar(std::move(text), ',', '_');
}

}  // namespace korvane
