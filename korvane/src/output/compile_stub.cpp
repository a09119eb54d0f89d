/*
 * Satisfies the linker for compileAndWrite but throws on each call; it cannot be linked beside
 * another definition.
 */
#include "korvane/exception.hpp"
#include "korvane/quarlin_xml.hpp"

namespace korvane {

void QuarlinXML::compileAndWrite(const QuarlinXMLCompilationSettings&, MessageQueue*, std::mutex*,
                                 const std::string&) {
    throw QuarlinXMLException("not implemented");
}

}  // namespace korvane
