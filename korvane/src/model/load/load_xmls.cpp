/*
 * Loads a model from one top document and a list of module documents. The public entry points
 * differ only in where the texts and the time come from, and all end in LoadDocuments. There the
 * headers are prepared first, then the top document is read, then the modules in index order. Each
 * document goes through ReadDocument, which puts its name in front of an error, and ParseText,
 * which parses and validates it before a reader maps the tree onto model types.
 */
#include <new>

#include "korvane/diagnostic.hpp"
#include "korvane/exception.hpp"
#include "korvane/quarlin_xml.hpp"
#include "model/load/builtin_schemas.hpp"
#include "model/load/header_texts.hpp"
#include "model/load/ipcore_reader.hpp"
#include "model/load/top_reader.hpp"
#include "model/load/validated_document.hpp"
#include "text/message_line.hpp"

namespace korvane {

namespace {

// Runs `read` and turns any failure into "<name>: <error>", keeping the cause's detail.
template <typename Read>
auto ReadDocument(const std::string& name, Read&& read) {
    try {
        return read();
    } catch (const QuarlinXMLException& error) {
        // The original error is passed along with the new text, so its detail survives the added
        // name. bad_alloc needs its own handler ahead of std::exception, its base class, to get
        // the fixed memory message.
        throw QuarlinXMLException(error, name + ": " + error.Message);
    } catch (const std::bad_alloc& error) {
        throw QuarlinXMLException(error, name + ": " + kMemoryAllocationFailed);
    } catch (const std::exception& error) {
        throw QuarlinXMLException(error, name + ": " + error.what());
    }
}

// Parses and validates the text that `text()` gives; a text it hands over is freed before
// the tree is read into the model.
template <typename Text>
model::DocumentHandle ParseText(Text&& text, xmlSchemaPtr schema) {
    // decltype(auto) keeps a reference as a reference, so a text the host holds is not copied. A
    // text returned by value lives in this local until parsing is done and is released on return,
    // so a large text and the model built from it need not be in memory together.
    decltype(auto) held = text();
    return model::ParseValidated(held, schema);
}

// The loading both LoadXMLs forms share: `moduleText(i)` and `topText()` give either a
// reference to a text the host holds or a text of their own.
template <typename ModuleText, typename TopText>
void LoadDocuments(QuarlinXML& model, std::size_t moduleCount, ModuleText&& moduleText,
                   const std::vector<std::string>& XMLsNames, TopText&& topText,
                   const std::string& TopXMLID, MessageQueue* messageQueue,
                   std::mutex* messageQueueMutex, const std::string& file_name,
                   const std::tm& now) {
    // Runs before the model is touched, so a file name that is too short throws and leaves the
    // model as it was.
    model::HeaderTexts headers = model::PrepareHeaders(file_name, now);
    model.mSvnHeader = std::move(headers.svnHeader);
    model.mPHeader = std::move(headers.pHeader);
    model.mMHeader = std::move(headers.mHeader);

    // Fetched outside ReadDocument, so a failure to get the schema is not reported under a
    // document's name.
    xmlSchemaPtr topSchema = model::TopSchema();
    std::vector<SubSystem> subSystems = ReadDocument(TopXMLID, [&] {
        // Sent before the parsing starts, so when a load fails the last progress message names the
        // document concerned.
        SendDiagnostic(
            PlainDiagnostic(DiagnosticKind::Progress, "",
                            "Loading top architecture '" + TopXMLID + "' from intermediate format"),
            messageQueue, messageQueueMutex);
        const model::DocumentHandle doc = ParseText(topText, topSchema);
        return model::ReadTop(doc.get());
    });
    // Assigned only once the whole top document has been read; an error in it leaves the previous
    // subsystems in place.
    model.mSubSystems = std::move(subSystems);
    model.mName = TopXMLID;

    // From here on the load is not all-or-nothing: if a module fails, the model keeps the new top
    // and the modules read before it.
    model.mComponents.clear();
    xmlSchemaPtr moduleSchema = model::ModuleSchema();
    for (std::size_t i = 0; i < moduleCount; ++i) {
        // Names are for messages only; a missing one must not cost the whole load.
        const std::string name =
            i < XMLsNames.size() ? XMLsNames[i] : "IPCore document " + std::to_string(i + 1);
        Module module = ReadDocument(name, [&] {
            SendDiagnostic(
                PlainDiagnostic(DiagnosticKind::Progress, "",
                                "Loading module '" + name + "' from intermediate format"),
                messageQueue, messageQueueMutex);
            const model::DocumentHandle doc =
                ParseText([&]() -> decltype(auto) { return moduleText(i); }, moduleSchema);
            return model::ReadIPCore(doc.get());
        });
        // Appending in loop order keeps a module's position equal to its document index, which
        // matters to code that refers to modules by position.
        model.mComponents.push_back(std::move(module));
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
    // localtime_r fills the caller's own struct, whereas localtime may use a buffer shared between
    // threads.
    localtime_r(&now, &local);
    LoadXMLs(XMLs, XMLsNames, TopXML, TopXMLID, exportNotice, messageQueue, messageQueueMutex,
             file_name, local);
}

void QuarlinXML::LoadXMLs(const std::vector<std::string>& XMLs,
                          const std::vector<std::string>& XMLsNames, const std::string& TopXML,
                          const std::string& TopXMLID, const std::string& /*exportNotice*/,
                          MessageQueue* messageQueue, std::mutex* messageQueueMutex,
                          const std::string& file_name, const std::tm& now) {
    LoadDocuments(
        *this, XMLs.size(), [&](std::size_t i) -> const std::string& { return XMLs[i]; }, XMLsNames,
        [&]() -> const std::string& { return TopXML; }, TopXMLID, messageQueue, messageQueueMutex,
        file_name, now);
}

void QuarlinXML::LoadXMLsOneAtATime(std::size_t moduleCount,
                                    const std::function<std::string(std::size_t)>& readModule,
                                    const std::vector<std::string>& XMLsNames,
                                    const std::function<std::string()>& readTop,
                                    const std::string& TopXMLID, MessageQueue* messageQueue,
                                    std::mutex* messageQueueMutex, const std::string& file_name,
                                    const std::tm& now) {
    // readTop runs first, then readModule once per index from 0 upwards, each after the previous
    // module has been read. Both are called inside ReadDocument, so a std::exception they throw is
    // also reported under the document's name.
    LoadDocuments(*this, moduleCount, readModule, XMLsNames, readTop, TopXMLID, messageQueue,
                  messageQueueMutex, file_name, now);
}

}  // namespace korvane
