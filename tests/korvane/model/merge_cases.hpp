#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "korvane/quarlin_xml.hpp"

namespace korvane::test {

/// A hand-made family: a fresh model of each device per call.
struct Case {
    std::string name;
    std::vector<std::function<QuarlinXML()>> devices;
};

inline std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.name; }

/// The families of the merge's edge cases, each named after what it shows.
const std::vector<Case>& HandMadeFamilies();

}  // namespace korvane::test
