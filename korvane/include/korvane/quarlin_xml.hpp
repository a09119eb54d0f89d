#pragma once

#include <cstddef>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "korvane/export.hpp"
#include "korvane/message_queue.hpp"
#include "korvane/module.hpp"
#include "korvane/settings.hpp"
#include "korvane/sub_system.hpp"

namespace korvane {

/// The model of one device: architecture tree, module types, name and header texts.
///
/// Threads: a model is used by one thread at a time, and a model merged into another with
/// UpdateFrom counts as in use by the thread that uses the other. Models of their own may load
/// and compile on several threads at once (writing to different output directories), beside
/// tessaly's converters too, and may share one settings object while nobody changes it. Each
/// call takes the message-queue mutex only to append one line, so the host may read and empty
/// the queue from another thread meanwhile. The library sets up libxml2 itself.
class KORVANE_API QuarlinXML {
public:
    /// An empty model; only `mConfigLine` is set.
    QuarlinXML();
    QuarlinXML(const QuarlinXML&) = delete;
    QuarlinXML& operator=(const QuarlinXML&) = delete;
    /// Moves the whole model.
    QuarlinXML(QuarlinXML&&) noexcept = default;
    /// Moves the whole model.
    QuarlinXML& operator=(QuarlinXML&&) noexcept = default;

    /// Loads the `Top` document and the `IPCore` documents, validating each against the
    /// built-in schemas, and prepares the header texts with the current local time. Throws
    /// QuarlinXMLException on the first failure; earlier documents stay loaded.
    void LoadXMLs(const std::vector<std::string>& XMLs, const std::vector<std::string>& XMLsNames,
                  const std::string& TopXML, const std::string& TopXMLID,
                  const std::string& exportNotice, MessageQueue* messageQueue,
                  std::mutex* messageQueueMutex, const std::string& file_name);
    /// As LoadXMLs above, with the header time given as `now` (local time).
    void LoadXMLs(const std::vector<std::string>& XMLs, const std::vector<std::string>& XMLsNames,
                  const std::string& TopXML, const std::string& TopXMLID,
                  const std::string& exportNotice, MessageQueue* messageQueue,
                  std::mutex* messageQueueMutex, const std::string& file_name, const std::tm& now);
    /// As LoadXMLs above, but asks for each document's text only when that document is loaded:
    /// `readTop()` gives the `Top` document and `readModule(i)` the i-th of `moduleCount`
    /// `IPCore` documents. Each text and its tree are freed before the next text is asked
    /// for, so a host that reads the documents from disk holds one at a time. An exception
    /// from a reader fails the load as a broken document does, named by that document.
    void LoadXMLsOneAtATime(std::size_t moduleCount,
                            const std::function<std::string(std::size_t)>& readModule,
                            const std::vector<std::string>& XMLsNames,
                            const std::function<std::string()>& readTop,
                            const std::string& TopXMLID, MessageQueue* messageQueue,
                            std::mutex* messageQueueMutex, const std::string& file_name,
                            const std::tm& now);

    /// Takes an architecture tree and module types built in memory, as LoadXMLs would have
    /// loaded them from documents; whoever builds them makes the checks that the built-in
    /// schemas make on documents. The header texts are left to PrepareHeaderTexts.
    void LoadModel(std::vector<SubSystem> subSystems, std::vector<Module> modules,
                   const std::string& TopXMLID);
    /// Prepares the header texts as LoadXMLs does, for P file `file_name`, dated `now` (local
    /// time); throws QuarlinXMLException when `file_name` is shorter than two characters.
    void PrepareHeaderTexts(const std::string& file_name, const std::tm& now);

    /// Checks that every instance below `sub` names a loaded module type.
    void ValidateTopModules(const SubSystem& sub) const;
    /// ValidateIPCore for every module type in order.
    void ValidateIPCores();
    /// Checks register and field bounds and value lists of the slices directly under the
    /// `Slices` node; sorts the value entries of examined fields by value.
    void ValidateIPCore(Module& module) const;

    /// Puts the model in the order `settings` ask for.
    void Sort(const QuarlinXMLCompilationSettings& settings);
    /// Sorts the fields of every register in `slices` and in all groupings below it.
    void SortSlices(const QuarlinXMLCompilationSettings& settings, SubModule& slices);

    /// Merges the model of another device into this one. Throws QuarlinXMLException, with
    /// nothing changed, when the other device's name is already part of this model (its own
    /// name or one merged before) or cannot stand in a condition.
    void UpdateFrom(QuarlinXML& other);
    /// Validates, sorts and compiles the model into the output files.
    void compileAndWrite(const QuarlinXMLCompilationSettings& settings, MessageQueue* messageQueue,
                         std::mutex* messageQueueMutex, const std::string& requestor);

    /// Top level of the architecture tree.
    std::vector<SubSystem> mSubSystems;
    /// Device name.
    std::string mName;
    /// Module types in document order.
    std::vector<Module> mComponents;
    /// Version-control line opening each PH file.
    std::string mSvnHeader;
    /// Header of the P file.
    std::string mPHeader;
    /// Header of the M file.
    std::string mMHeader;
    /// Carried for the host.
    std::string mConfigLine;
    /// Names of the devices merged into this model so far, after its own; empty until the
    /// first merge.
    std::vector<std::string> mMergedNames;
};

}  // namespace korvane
