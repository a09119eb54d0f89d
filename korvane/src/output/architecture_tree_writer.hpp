#pragma once

#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "korvane/message_queue.hpp"
#include "korvane/module.hpp"
#include "korvane/quarlin_xml.hpp"
#include "korvane/settings.hpp"
#include "korvane/sub_system.hpp"
#include "output/module_index.hpp"
#include "output/ph_file_names.hpp"

namespace korvane {

/// What stays the same while the trees of one compilation are written.
struct TreeWriterContext {
    /// The model being compiled; instances get bound to its modules.
    QuarlinXML& model;
    const QuarlinXMLCompilationSettings& settings;
    MessageQueue* messageQueue = nullptr;
    std::mutex* messageQueueMutex = nullptr;
    /// PH file names given out so far in this run.
    PhFileNames& phFileNames;
    /// The model's modules by their names.
    const ModuleIndex& modules;
};

/// Writes the inside of one subsystem's tree (groups, conditions, repeats, base lines, include
/// lines, bodies, nested subsystems) into `PER` and `P` (either may be null), indented by
/// `deep`, and appends its menu lines, indented from `mDeep`, to `mMenLines`.
void CompileAndWriteSubSystem(const TreeWriterContext& context, std::ostream* PER, std::ostream* P,
                              const std::string& treePath, SubSystem& sub, int deep, int mDeep,
                              std::vector<std::string>& mMenLines);

/// False exactly when `sub` holds a single instance whose name equals `previousTreeName`.
bool CanOpenTree_CompileAndWriteSubSystem(const std::string& previousTreeName,
                                          const SubSystem& sub);

/// Binds an unbound instance to the first module with the same ShortName, LongName and id.
void FindCorrespondingIPCore(SubSystemContainer& instance, const ModuleIndex& ip_cores);

/// `v` with every "/" replaced by "_" and then every "\\" by "__".
std::string StripSlashes(std::string v);

/// Throws QuarlinXMLException, naming instance and subsystem, for an instance below `sub`
/// that has no ShortName or that no module of `ip_cores` binds.
void ValidateInstancesBindable(const SubSystem& sub, const ModuleIndex& ip_cores);

}  // namespace korvane
