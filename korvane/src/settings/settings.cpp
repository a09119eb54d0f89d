/*
 * Implements the parts of the compilation settings that hold a rule: an element counts as full
 * only when none of its three texts is empty, and the column limit refuses zero.
 */
#include "korvane/settings.hpp"

#include "korvane/exception.hpp"

namespace korvane {

QuarlinXMLCompilationSettings::special_element::special_element(std::string name_,
                                                                 std::string module_,
                                                                 std::string new_type_)
    : name(std::move(name_)), module(std::move(module_)), new_type(std::move(new_type_)) {}

bool QuarlinXMLCompilationSettings::special_element::is_full() const {
    return !name.empty() && !module.empty() && !new_type.empty();
}

void QuarlinXMLCompilationSettings::special_element::Clear() {
    name.clear();
    module.clear();
    new_type.clear();
}

void QuarlinXMLCompilationSettings::setColumnsCountInRow(std::uint32_t value) {
    if (value == 0) {
        throw QuarlinXMLException("maxColumnsCountInRow cannot be zero");
    }
    // Reached only after the zero test, so a refused value leaves the earlier limit in place.
    mMaxColumnsCountInRow = value;
}

// A class "abc" gives "abc:", while an empty class gives an empty text without a stray colon.
std::string QuarlinXMLCompilationSettings::memoryClassString() const {
    return memoryClass.empty() ? std::string() : memoryClass + ":";
}

}  // namespace korvane
