#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvane {

/// The terms of a condition ("cpuis(\"A\")||cpuis(\"B\")"): the pieces between "||", empty ones
/// left out, in ascending locale order; duplicates stay.
std::vector<std::string> explodeSifCondition(std::string_view condition);

/// Whether the two conditions have a term in common (a device on which both hold).
bool ShareASifTerm(std::string_view a, std::string_view b);

/// Whether every term of `part` is a term of `whole`.
bool HasEverySifTerm(std::string_view whole, std::string_view part);

/// The canonical form of a condition: each distinct term once, in locale order, joined by "||".
std::string sortAndRemoveDuplicatesFromSifCondition(std::string_view condition);

}  // namespace korvane
