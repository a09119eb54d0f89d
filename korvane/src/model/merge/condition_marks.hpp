#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvane::model {

/// "cpuis(\"" + device + "\")": the condition term of one device.
std::string ConditionTerm(std::string_view device);

/// Whether `term` is one of the "||"-separated pieces of `condition`.
bool HasConditionTerm(std::string_view condition, std::string_view term);

/// Number of distinct non-empty pieces of `condition`.
std::int32_t CountConditionTerms(std::string_view condition);

/// Marks an element for a device: an element without condition gets `term` alone.
template <typename Element>
void MarkFor(Element& element, const std::string& term) {
    if (!element.sifCondition.empty()) return;
    element.sifCondition = term;
    element.sifElements = 1;
}

/// Adds a device to an element's condition; a device already named is not counted twice, so
/// `sifElements` stays the number of devices that hold the element.
template <typename Element>
void AddDevice(Element& element, const std::string& term) {
    if (element.sifCondition.empty()) {
        element.sifCondition = term;
        element.sifElements = 1;
        return;
    }
    if (HasConditionTerm(element.sifCondition, term)) return;
    element.sifCondition += "||";
    element.sifCondition += term;
    element.sifElements += 1;
}

}  // namespace korvane::model
