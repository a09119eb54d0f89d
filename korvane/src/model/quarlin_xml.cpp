/*
 * Gives a default-constructed QuarlinXML its initial configuration line, set between line breaks.
 */
#include "korvane/quarlin_xml.hpp"

namespace korvane {

QuarlinXML::QuarlinXML() : mConfigLine("\n\nconfig 16. 8.\n") {}

}  // namespace korvane
