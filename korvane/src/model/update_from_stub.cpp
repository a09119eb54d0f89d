/*
 * Implements UpdateFrom as a call that unconditionally throws QuarlinXMLException.
 */
#include "korvane/exception.hpp"
#include "korvane/quarlin_xml.hpp"

namespace korvane {

void QuarlinXML::UpdateFrom(QuarlinXML&) { throw QuarlinXMLException("not implemented"); }

}  // namespace korvane
