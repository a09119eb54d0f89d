#include "korvane/quarlin_xml.hpp"

namespace korvane {

void QuarlinXML::Sort(const QuarlinXMLCompilationSettings&) {}

void QuarlinXML::SortSlices(const QuarlinXMLCompilationSettings&, SubModule&) {}

}  // namespace korvane
