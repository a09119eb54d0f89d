/*
 * Makes every LoadXMLs call end in a QuarlinXMLException: the form without a time takes the
 * current local time and forwards to the other, which throws. The same two signatures are defined
 * in load/load_xmls.cpp, so one program can link only one of these files.
 */
#include "korvane/exception.hpp"
#include "korvane/quarlin_xml.hpp"

namespace korvane {

void QuarlinXML::LoadXMLs(const std::vector<std::string>& XMLs,
                          const std::vector<std::string>& XMLsNames, const std::string& TopXML,
                          const std::string& TopXMLID, const std::string& exportNotice,
                          MessageQueue* messageQueue, std::mutex* messageQueueMutex,
                          const std::string& file_name) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    LoadXMLs(XMLs, XMLsNames, TopXML, TopXMLID, exportNotice, messageQueue, messageQueueMutex,
             file_name, local);
}

void QuarlinXML::LoadXMLs(const std::vector<std::string>&, const std::vector<std::string>&,
                          const std::string&, const std::string&, const std::string&, MessageQueue*,
                          std::mutex*, const std::string&, const std::tm&) {
    // Thrown before any member is assigned, so the model keeps its earlier contents.
    throw QuarlinXMLException("not implemented");
}

}  // namespace korvane
