/*
 * Turns a model into one the writers can only read: it is validated, sorted, merged and named,
 * then its instances are bound to modules whose fields are compiled. PreparedModel keys its
 * records by the addresses of subsystems and instances and refers to the model's own modules by
 * position. Records are therefore made only after merging, which moves subsystems, and the model
 * must not be rearranged once they exist. A module that several instances share is compiled once
 * if it belongs to the model.
 */
#include "prepare/prepared_model.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <variant>

#include "korvane/exception.hpp"
#include "model/fields_beyond_register.hpp"
#include "model/top_module_ids.hpp"
#include "prepare/display_name.hpp"
#include "prepare/module_index.hpp"
#include "text/text_case.hpp"
#include "prepare/module_fields.hpp"
#include "prepare/neighbour_merge.hpp"

namespace korvane {
namespace {

// An empty name counts as absent here, so the text falls back from ShortName to LongName to the
// bare id: "uart0 (id: 7)", or "with id 7".
std::string describe(const SubSystemContainer& instance) {
    const std::string id = instance.id.value_or("");
    if (instance.ShortName() && !instance.ShortName()->empty()) {
        return *instance.ShortName() + " (id: " + id + ")";
    }
    if (instance.LongName() && !instance.LongName()->empty()) {
        return *instance.LongName() + " (id: " + id + ")";
    }
    return "with id " + id;
}

// Throws, naming instance and subsystem, for an instance below `sub` that has no ShortName or
// that no module binds.
void validateInstancesBindable(const SubSystem& sub, const ModuleIndex& modules) {
    for (const SubSystemItem& item : sub.Items) {
        if (const auto* nested = std::get_if<std::unique_ptr<SubSystem>>(&item)) {
            // The nested subsystem is passed on as `sub`, so a failure names the innermost
            // subsystem that holds the instance.
            validateInstancesBindable(**nested, modules);
            continue;
        }
        const SubSystemContainer& instance = *std::get<std::unique_ptr<SubSystemContainer>>(item);
        const std::string where = " in subsystem '" + sub.Name().value_or("") + "'";
        if (!instance.ShortName()) {
            throw QuarlinXMLException("Top module " + describe(instance) + where +
                                      " has no ShortName");
        }
        // An instance that already carries its module needs no match by name.
        if (instance.corresponding_module == nullptr && modules.Find(instance) == nullptr) {
            throw QuarlinXMLException("Top module " + describe(instance) + where +
                                      " matches no IPCore by ShortName, LongName and id");
        }
    }
}

// Nested subsystems and empty lists both leave the defaults. The answer depends on item order, so
// it is asked for only after sorting and merging.
FirstItemOfSubSystem firstItemOf(const SubSystem& sub) {
    FirstItemOfSubSystem first;
    if (sub.Items.empty()) return first;
    if (const auto* instance =
            std::get_if<std::unique_ptr<SubSystemContainer>>(&sub.Items.front())) {
        first.isInstance = true;
        first.longName = (*instance)->LongName();
    }
    return first;
}

// The position of `module` in `modules`, or none when it lies elsewhere.
std::optional<std::size_t> positionIn(const std::vector<Module>& modules, const Module& module) {
    // The module may lie outside the vector, and the built-in < gives no dependable order for
    // unrelated pointers, while std::less does. The subtraction below is valid only once this
    // range check has passed.
    const std::less<const Module*> before;
    if (modules.empty() || before(&module, modules.data()) ||
        !before(&module, modules.data() + modules.size())) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(&module - modules.data());
}

// The name each tree line shows; a tree's opening is decided on the name it had before.
void nameNested(SubSystem& sub, PreparedModel& prepared) {
    for (SubSystemItem& item : sub.Items) {
        auto* nested = std::get_if<std::unique_ptr<SubSystem>>(&item);
        if (nested == nullptr) continue;
        SubSystem& s = **nested;
        // Must come before the renaming: a subsystem "uart" holding only the instance "uart" stays
        // closed, but compared as "UART" it would no longer match and would be allowed to open.
        prepared.SetCanOpen(s, CanOpenTree_CompileAndWriteSubSystem(s.Name().value_or(""), s));
        if (s.Name()) s.setName(ToUpperText(*s.Name()));
        nameNested(s, prepared);
    }
}

void nameTopLevel(SubSystem& sub, PreparedModel& prepared) {
    // Unlike nested subsystems, a top-level one gets its new name first, so its opening is decided
    // on the display name.
    sub.setName(SubSystemDisplayName(sub.Name(), firstItemOf(sub)));
    prepared.SetCanOpen(sub, CanOpenTree_CompileAndWriteSubSystem(sub.Name().value_or(""), sub));
    nameNested(sub, prepared);
}

// Binds the instances below `sub` and compiles their modules' fields, in the order the writers
// visit them: a subsystem's instances, then its nested subsystems.
void bindAndCompile(QuarlinXML& model, const QuarlinXMLCompilationSettings& settings,
                    const ModuleIndex& modules, const SubSystem& sub, PreparedModel& prepared,
                    ValueTexts& valueTexts) {
    // Two passes over the same items give the order described above, since instances and nested
    // subsystems may be mixed in the list.
    for (const SubSystemItem& item : sub.Items) {
        if (std::holds_alternative<std::unique_ptr<SubSystem>>(item)) continue;
        const SubSystemContainer& instance = *std::get<std::unique_ptr<SubSystemContainer>>(item);
        const Module* module = instance.corresponding_module != nullptr
                                   ? instance.corresponding_module
                                   : modules.Find(instance);
        // `module` is dereferenced below, so the lookup result is checked again here, although
        // validation has already searched once.
        if (!instance.ShortName() || module == nullptr) {
            throw QuarlinXMLException("Top module " + describe(instance) + " in subsystem '" +
                                      sub.Name().value_or("") +
                                      "' has no ShortName or matches no IPCore");
        }
        // Null means another instance has already had this module compiled. The binding is
        // recorded in either case.
        if (Module* toCompile = prepared.Bind(model, instance, *module)) {
            PrepareModuleBody(*toCompile, settings, valueTexts);
        }
    }
    for (const SubSystemItem& item : sub.Items) {
        if (const auto* nested = std::get_if<std::unique_ptr<SubSystem>>(&item)) {
            bindAndCompile(model, settings, modules, **nested, prepared, valueTexts);
        }
    }
}

}  // namespace

// Throws std::out_of_range for an instance that was never bound, such as one in a subsystem that
// is not written.
const Module& PreparedModel::ModuleOf(const SubSystemContainer& instance) const {
    const Binding& binding = mBindings.at(&instance);
    return binding.borrowed ? mBorrowed[binding.index] : mModel.mComponents[binding.index];
}

bool CanOpenTree_CompileAndWriteSubSystem(const std::string& previousTreeName,
                                          const SubSystem& sub) {
    // Empty subsystems and those with several items may open whatever their names.
    if (sub.Items.size() != 1) return true;
    const auto* instance = std::get_if<std::unique_ptr<SubSystemContainer>>(&sub.Items.front());
    if (instance == nullptr) return true;
    const SubSystemContainer& only = **instance;
    // A present but empty ShortName is used as it is; LongName is tried only when ShortName is
    // absent.
    const std::string name = only.ShortName()  ? *only.ShortName()
                             : only.LongName() ? *only.LongName()
                                               : "unknown";
    return name != previousTreeName;
}

Module* PreparedModel::Bind(QuarlinXML& model, const SubSystemContainer& instance,
                            const Module& module) {
    if (const auto own = positionIn(model.mComponents, module)) {
        // Recorded before the early return below, so a second instance of the same module resolves
        // too.
        mBindings[&instance] = {false, *own};
        // Sized on first use to the number of the model's modules, with none marked as compiled.
        if (mOwnBound.size() <= *own) mOwnBound.resize(model.mComponents.size(), false);
        if (mOwnBound[*own]) return nullptr;
        mOwnBound[*own] = true;
        return &model.mComponents[*own];
    }
    // The size before the append is the index the copy will get: the first copy is 0, the next 1.
    mBindings[&instance] = {true, mBorrowed.size()};
    // Each call adds a fresh copy, even for a module borrowed before, so the result is never null
    // here and each copy is compiled by itself.
    return &mBorrowed.emplace_back(module);
}

// Works on `model` in place. A throw in a later step leaves the changes of the earlier ones, so a
// model that failed should not be taken as untouched.
PreparedModel Prepare(QuarlinXML& model, const QuarlinXMLCompilationSettings& settings,
                      MessageQueue* messageQueue, std::mutex* messageQueueMutex) {
    // 1. Validation; fields beyond their register are left out, each with a warning.
    const model::ModuleIdSet moduleIds = model::ModuleIds(model.mComponents);
    for (const SubSystem& sub : model.mSubSystems) model::ValidateTopModules(sub, moduleIds);
    model::LeaveOutFieldsBeyondRegisters(model.mComponents, messageQueue, messageQueueMutex);
    model.ValidateIPCores();
    const ModuleIndex modules(model.mComponents);
    // Checks all subsystems, including those that will not be written, before sorting and merging
    // begin.
    for (const SubSystem& sub : model.mSubSystems) validateInstancesBindable(sub, modules);
    // 2. Sorting.
    model.Sort(settings);
    // 3. Neighbour merging.
    MergeNeighbours(model.mSubSystems);

    // Holds a reference to `model`, which must outlive the result.
    PreparedModel prepared(model);
    // 4. Display names; a subsystem without a name is not written.
    for (SubSystem& sub : model.mSubSystems) {
        const bool written = sub.Name() && !sub.Name()->empty();
        // Called once per subsystem in list order, unnamed ones included, so that IsWritten(i)
        // speaks of mSubSystems[i].
        prepared.MarkWritten(written);
        if (written) nameTopLevel(sub, prepared);
    }
    // 5. Binding instances to modules by position, and 6. field compilation. Modules repeat
    // each other's value descriptions, so they share their texts.
    ValueTexts valueTexts;
    // Subsystems that are not written are skipped, so their instances stay unbound and cause no
    // compilation.
    for (std::size_t i = 0; i < model.mSubSystems.size(); ++i) {
        if (prepared.IsWritten(i))
            bindAndCompile(model, settings, modules, model.mSubSystems[i], prepared, valueTexts);
    }
    return prepared;
}

}  // namespace korvane
