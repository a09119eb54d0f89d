#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "korvane/message_queue.hpp"
#include "korvane/module.hpp"
#include "korvane/quarlin_xml.hpp"
#include "korvane/settings.hpp"
#include "korvane/sub_system.hpp"

namespace korvane {

/// A model made ready for writing, and what the writers need to know beside it: which
/// subsystems are written, which trees may open, and the module each instance is bound to.
/// The writers read it and the model and change neither.
class PreparedModel {
public:
    explicit PreparedModel(const QuarlinXML& model) : mModel(model) {}
    PreparedModel(const PreparedModel&) = delete;
    PreparedModel& operator=(const PreparedModel&) = delete;
    PreparedModel(PreparedModel&&) = default;

    const QuarlinXML& Model() const { return mModel; }

    /// Whether the top-level subsystem at `index` is written; one without a name is not.
    bool IsWritten(std::size_t index) const { return mWritten.at(index); }
    /// Whether the tree of `sub` may be written open (see CanOpenTree_CompileAndWriteSubSystem).
    bool CanOpen(const SubSystem& sub) const { return mCanOpen.at(&sub); }
    /// The module `instance` is bound to.
    const Module& ModuleOf(const SubSystemContainer& instance) const;

    // Recording, while preparing.
    void MarkWritten(bool written) { mWritten.push_back(written); }
    void SetCanOpen(const SubSystem& sub, bool canOpen) { mCanOpen[&sub] = canOpen; }
    /// Binds `instance` to `module`, by position when the module is one of the model's own,
    /// else to a copy, since a module kept from another model is not ours to change; returns
    /// the module to compile, or null when it was compiled before.
    Module* Bind(QuarlinXML& model, const SubSystemContainer& instance, const Module& module);

private:
    struct Binding {
        bool borrowed = false;
        std::size_t index = 0;
    };

    const QuarlinXML& mModel;
    std::vector<bool> mWritten;
    std::unordered_map<const SubSystem*, bool> mCanOpen;
    std::unordered_map<const SubSystemContainer*, Binding> mBindings;
    std::vector<bool> mOwnBound;
    // A deque keeps the copies in place while more are added.
    std::deque<Module> mBorrowed;
};

/// False exactly when `sub` holds a single instance whose name equals `previousTreeName`.
bool CanOpenTree_CompileAndWriteSubSystem(const std::string& previousTreeName,
                                          const SubSystem& sub);

/// Makes `model` ready for writing, in this order: validation (fields beyond their register are
/// left out with a warning into `messageQueue`), sorting, neighbour merging, display names,
/// binding instances to modules, field compilation. Throws QuarlinXMLException on a model that
/// cannot be written.
PreparedModel Prepare(QuarlinXML& model, const QuarlinXMLCompilationSettings& settings,
                      MessageQueue* messageQueue = nullptr, std::mutex* messageQueueMutex = nullptr);

}  // namespace korvane
