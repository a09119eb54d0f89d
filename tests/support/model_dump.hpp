#pragma once

#include <string>

#include "korvane/quarlin_xml.hpp"

namespace korvane::test {

/// A readable text of a model's tree and module types with every condition and count, one
/// element a line, for golden comparisons of merged models.
std::string DumpModel(const QuarlinXML& model);

}  // namespace korvane::test
