#include "korvane/exception.hpp"
#include "korvane/quarlin_xml.hpp"
#include "model/load/builtin_schemas.hpp"
#include "model/load/header_texts.hpp"
#include "model/load/ipcore_reader.hpp"
#include "model/load/top_reader.hpp"
#include "model/load/validated_document.hpp"

namespace korvane {

namespace {

// Runs `read` and turns any failure into "<name>: <error>", keeping the cause's detail.
template <typename Read>
auto ReadDocument(const std::string& name, Read&& read) {
    try {
        return read();
    } catch (const QuarlinXMLException& error) {
        throw QuarlinXMLException(error, name + ": " + error.Message);
    } catch (const std::exception& error) {
        throw QuarlinXMLException(error, name + ": " + error.what());
    }
}

}  // namespace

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

void QuarlinXML::LoadXMLs(const std::vector<std::string>& XMLs,
                          const std::vector<std::string>& XMLsNames, const std::string& TopXML,
                          const std::string& TopXMLID, const std::string& /*exportNotice*/,
                          MessageQueue* messageQueue, std::mutex* messageQueueMutex,
                          const std::string& file_name, const std::tm& now) {
    model::HeaderTexts headers = model::PrepareHeaders(file_name, now);
    mSvnHeader = std::move(headers.svnHeader);
    mPHeader = std::move(headers.pHeader);
    mMHeader = std::move(headers.mHeader);

    xmlSchemaPtr topSchema = model::TopSchema();
    std::vector<SubSystem> subSystems = ReadDocument(TopXMLID, [&] {
        SendMessage("Loading top architecture '" + TopXMLID + "' from intermediate format",
                    messageQueue, messageQueueMutex);
        const model::DocumentHandle doc = model::ParseValidated(TopXML, topSchema);
        return model::ReadTop(doc.get());
    });
    mSubSystems = std::move(subSystems);
    mName = TopXMLID;

    mComponents.clear();
    xmlSchemaPtr moduleSchema = model::ModuleSchema();
    for (std::size_t i = 0; i < XMLs.size(); ++i) {
        // Names are for messages only; a missing one must not cost the whole load.
        const std::string name =
            i < XMLsNames.size() ? XMLsNames[i] : "IPCore document " + std::to_string(i + 1);
        Module module = ReadDocument(name, [&] {
            SendMessage("Loading module '" + name + "' from intermediate format", messageQueue,
                        messageQueueMutex);
            const model::DocumentHandle doc = model::ParseValidated(XMLs[i], moduleSchema);
            return model::ReadIPCore(doc.get());
        });
        mComponents.push_back(std::move(module));
    }
}

}  // namespace korvane
