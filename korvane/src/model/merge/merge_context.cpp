/*
 * Tracks how modules of one model end up in another during a merge. Instances find their module
 * through key indexes built at construction; a caller then joins two bodies with MergeModules or
 * adds a separate module with BringModule, as CopySubSystem does for the instances of a copied
 * tree. Joins and copies are remembered by module index, so instances that share a module get
 * consistent results as long as they go through the same context.
 */
#include "model/merge/merge_context.hpp"

#include <utility>

#include "model/merge/condition_marks.hpp"
#include "model/merge/module_body_merge.hpp"
#include "model/module_key.hpp"

namespace korvane::model {

// The indexes and ids are snapshots of both models. While the context lives, self's module list
// should grow only through BringModule, which keeps them in step.
MergeContext::MergeContext(const QuarlinXML& other_model, QuarlinXML& self_model)
    : other(other_model),
      self(self_model),
      selfTerm(ConditionTerm(self_model.mName)),
      otherTerm(ConditionTerm(other_model.mName)),
      mSelfModules(IndexModules(self_model)),
      mOtherModules(IndexModules(other_model)) {
    for (const Module& module : self.mComponents) {
        if (module.id) mSelfIds.insert(*module.id);
    }
}

MergeContext::ModulePositions MergeContext::IndexModules(const QuarlinXML& model) {
    // emplace leaves an existing entry alone: with equal keys at positions 2 and 5, the index
    // holds 2.
    ModulePositions index;
    for (std::size_t i = 0; i < model.mComponents.size(); ++i) {
        const Module& module = model.mComponents[i];
        // The first module with a key is the one an instance binds to.
        index.emplace(ModuleKey(module), i);
    }
    return index;
}

std::optional<std::size_t> MergeContext::SelfModuleOf(const SubSystemContainer& instance) const {
    const auto found = mSelfModules.find(ModuleKey(instance));
    if (found == mSelfModules.end()) return std::nullopt;
    return found->second;
}

std::optional<std::size_t> MergeContext::OtherModuleOf(const SubSystemContainer& instance) const {
    const auto found = mOtherModules.find(ModuleKey(instance));
    if (found == mOtherModules.end()) return std::nullopt;
    return found->second;
}

bool MergeContext::MergeModules(std::size_t selfModule, std::size_t otherModule,
                                const std::string& instanceCondition) {
    const auto joined = mJoined.find(selfModule);
    // Once module 3 has taken body 1, asking for 1 again succeeds without joining twice, and
    // asking for body 2 is refused.
    if (joined != mJoined.end()) return joined->second == otherModule;
    Module& target = self.mComponents[selfModule];
    const Module& source = other.mComponents[otherModule];
    // Tested before anything is changed, so a refusal leaves the target as it was.
    if (!CanJoinBodies(target, source)) return false;
    // Slices of an instance that was never merged belong to the device(s) of the instance.
    const std::string& condition = instanceCondition.empty() ? selfTerm : instanceCondition;
    JoinBodies(target, source, condition, otherTerm);
    mJoined.emplace(selfModule, otherModule);
    return true;
}

std::string MergeContext::FreshId(const std::optional<std::string>& id) {
    const std::string stem = id.value_or("module");
    for (std::size_t n = 1;; ++n) {
        std::string candidate = stem + "_" + std::to_string(n);
        // The insert both tests and reserves the id. With "uart_1" taken, "uart" becomes "uart_2";
        // a module without an id starts at "module_1".
        if (mSelfIds.insert(candidate).second) return candidate;
    }
}

void MergeContext::BringModule(SubSystemContainer& copy, const SubSystemContainer& original) {
    const std::optional<std::size_t> source = OtherModuleOf(original);
    if (!source) return;  // unbound in its own model; validation reports it later
    const auto copied = mCopied.find(*source);
    // A further instance of a module already copied only takes over the id of that copy, which may
    // be absent.
    if (copied != mCopied.end()) {
        copy.id = copied->second;
        return;
    }
    Module module = other.mComponents[*source];
    const std::string key = ModuleKey(module);
    // An earlier module with the same names and id would capture the binding of the copy.
    if (mSelfModules.count(key) != 0) module.id = FreshId(module.id);
    if (module.id) mSelfIds.insert(*module.id);
    // The key is computed again because the id may have changed, and the current size is the index
    // the copy gets from the push_back below.
    mSelfModules.emplace(ModuleKey(module), self.mComponents.size());
    mCopied.emplace(*source, module.id);
    copy.id = module.id;
    // Moved last, since the steps above still read the module's id and key.
    self.mComponents.push_back(std::move(module));
}

SubSystem MergeContext::CopySubSystem(const SubSystem& original) {
    SubSystem copy;
    copy.setName(original.Name());
    // An existing condition is carried over; marking the copy afterwards fills in only empty ones.
    copy.sifCondition = original.sifCondition;
    copy.sifElements = original.sifElements;
    copy.Items.reserve(original.Items.size());
    for (const SubSystemItem& item : original.Items) {
        if (const auto* instance = std::get_if<std::unique_ptr<SubSystemContainer>>(&item)) {
            auto instanceCopy = std::make_unique<SubSystemContainer>(**instance);
            // Bound again in this model, to the module copied for it.
            instanceCopy->corresponding_module = nullptr;
            BringModule(*instanceCopy, **instance);
            copy.Items.emplace_back(std::move(instanceCopy));
        } else {
            const auto& nested = std::get<std::unique_ptr<SubSystem>>(item);
            // The recursion stays in this context, so a module used at several depths is still
            // copied once.
            copy.Items.emplace_back(std::make_unique<SubSystem>(CopySubSystem(*nested)));
        }
    }
    return copy;
}

}  // namespace korvane::model
