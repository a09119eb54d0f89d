/*
 * Takes over the parsed model parts, replacing what was held, and stores the prepared headers.
 */
#include "korvane/quarlin_xml.hpp"
#include "model/load/header_texts.hpp"

namespace korvane {

void QuarlinXML::LoadModel(std::vector<SubSystem> subSystems, std::vector<Module> modules,
                           const std::string& TopXMLID) {
    mSubSystems = std::move(subSystems);
    mName = TopXMLID;
    mComponents = std::move(modules);
}

void QuarlinXML::PrepareHeaderTexts(const std::string& file_name, const std::tm& now) {
    // All three texts are built before a member changes, so an exception leaves the previous
    // headers in place.
    model::HeaderTexts headers = model::PrepareHeaders(file_name, now);
    mSvnHeader = std::move(headers.svnHeader);
    mPHeader = std::move(headers.pHeader);
    mMHeader = std::move(headers.mHeader);
}

}  // namespace korvane
